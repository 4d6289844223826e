// tests/core/ppEngineTest.cpp
// The engine base: its state after creation, its bits, print area and callbacks.
#include "core/ppEngine.h"

#include "core/ppDevice.h"

#include <gtest/gtest.h>

namespace {

class EngineBase : public ::testing::Test
{
protected:
    void SetUp() override { engine = vcl::make<TppCustomEngine>(); }
    // The fixture owns the raw pointer: each test gets a new engine from SetUp, and it is released
    // here, so no state carries over.
    void TearDown() override { engine->free(); }
    TppCustomEngine *engine = nullptr;
};

TEST_F(EngineBase, StartsBeforeTheFirstPageWithAPageAndNoBits)
{
    EXPECT_EQ(engine->AbsolutePageNo(), 0);
    EXPECT_EQ(engine->AbsolutePageCount(), 0);
    EXPECT_EQ(engine->GetPageNo(), 0);
    EXPECT_EQ(engine->EngineState(), 0);
    EXPECT_EQ(engine->PrintingBands(), 0);
    EXPECT_NE(engine->Page(), nullptr);
    EXPECT_EQ(engine->Report(), nullptr);
}

TEST_F(EngineBase, CallersWithoutCallbacksDoNothingAndStopIsANoOp)
{
    // No callback has been assigned yet, so each Do method must cope with an empty one.
    engine->DoSendPage();
    engine->DoEndPage();
    engine->DoGetLastCachedPage();
    engine->Stop();
    engine->PageLimitReached();
    EXPECT_EQ(engine->LastCachedPage(), 0);
    EXPECT_FALSE(engine->DonePrinting());
}

TEST_F(EngineBase, CallbacksGetTheEngineAndTheLastCachedPageIsStored)
{
    QList<TppCustomEngine *> senders;
    engine->SendPage = [&](TppCustomEngine *e) { senders.append(e); };
    engine->EndPage = [&](TppCustomEngine *e) { senders.append(e); };
    // The page number comes back through the reference parameter; DoGetLastCachedPage then stores
    // the 7 that LastCachedPage returns.
    engine->GetLastCachedPage = [](TppCustomEngine *, int &aPageNo) { aPageNo = 7; };
    engine->DoSendPage();
    engine->DoEndPage();
    engine->DoGetLastCachedPage();
    // Two entries, one each from SendPage and EndPage; the third callback adds none.
    EXPECT_EQ(senders, (QList<TppCustomEngine *>{engine, engine}));
    EXPECT_EQ(engine->LastCachedPage(), 7);
}

TEST_F(EngineBase, StateBitsAndPrintAreaAndResetToTheStart)
{
    engine->IncludeEngineState(esRunStarted | esFirstPass | esTitle);
    engine->ExcludeEngineState(esTitle);
    EXPECT_EQ(engine->EngineState(), esRunStarted | esFirstPass);
    engine->IncludePrintingBands(1 | 256);
    // 1 | 256 is 257; removing bit 1 leaves 256.
    engine->ExcludePrintingBands(1);
    EXPECT_EQ(engine->PrintingBands(), 256);
    engine->SetPrintArea(10, 20, 30, 20);
    // The third argument is the right edge, not a width: a width of 30 from left 10 would give 40.
    EXPECT_EQ(engine->PrintArea().Right, 30);
    engine->SetAbsolutePageNo(4);
    engine->SetCancelled(true);
    // Page number, state bits and the cancelled flag are all non-zero before this call, so the
    // checks below prove that Reset cleared them.
    engine->Reset();
    EXPECT_EQ(engine->AbsolutePageNo(), 0);
    EXPECT_EQ(engine->EngineState(), 0);
    EXPECT_FALSE(engine->Cancelled());
}

} // namespace
