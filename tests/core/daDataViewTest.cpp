// tests/core/daDataViewTest.cpp
// The data view base: the first pipeline handed to a report that has none, the description rule,
// the report forgotten when it goes, and pipelines that belong to a view, also when read from a
// stream.
#include "core/daDataView.h"

#include "core/ppReport.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/Filer.h"
#include "platform/vcl/ObjectText.h"
#include "platform/vcl/Streams.h"
#include "tests/core/ReportBandKinds.h"

#include <gtest/gtest.h>

using namespace standins;

namespace {

/// A view whose pipelines are its children, as a concrete view keeps them.
class TstDataView : public TdaDataView
{
    VCL_CLASS(TstDataView, TdaDataView)
public:
    // Counts only the children that cast to a pipeline, so a child of another kind neither adds to
    // the count nor takes up an index in DataPipelines.
    int DataPipelineCount() const override
    {
        int n = 0;
        for (int i = 0; i < ChildCount(); ++i)
            n += dynamic_cast<TppDataPipeline *>(GetChild(i)) ? 1 : 0;
        return n;
    }
    TppDataPipeline *DataPipelines(int aIndex) const override
    {
        // The index is decremented only for children that are pipelines, because the cast is
        // tested first. With index 1 and pipelines A and B, A sees 1 and lowers it to 0, then B
        // sees 0 and is returned. An index past the last pipeline ends in nullptr.
        for (int i = 0; i < ChildCount(); ++i)
            if (auto *p = dynamic_cast<TppDataPipeline *>(GetChild(i)); p && aIndex-- == 0)
                return p;
        return nullptr;
    }
    QString ViewDescription() const override { return QStringLiteral("Query"); }
};

} // namespace

VCL_DEFINE_CLASS(TstDataView)

namespace {

class DataView : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The reading test names this class only in its text, so the class has to be registered
        // before a stream can create it.
        vcl::ClassRegistry::registerClass(TstDataView::staticClassInfo());
        form = vcl::make<TstForm>();
        report = vcl::make<TppReport>(form);
        report->setName(QStringLiteral("ppReport1"));
        view = vcl::make<TstDataView>(form);
        view->setName(QStringLiteral("daView1"));
    }
    void TearDown() override
    {
        // The form owns the report, the view and the pipelines made here, so this one call ends
        // them all, while their class is still registered.
        form->free();
        vcl::ClassRegistry::unregisterClass(TstDataView::staticClassInfo());
    }
    // The form owns the pipeline while the view becomes its parent. The order of calls sets the
    // order within the view, so the first call supplies DataPipelines(0).
    TstPipeline *pipeline(const QString &aUserName)
    {
        auto *p = vcl::make<TstPipeline>(form);
        p->setName(QStringLiteral("pl") + aUserName);
        p->SetUserName(aUserName);
        p->SetDataView(view);
        return p;
    }

    // As a member, this is constructed before SetUp and destroyed after TearDown, so it outlives
    // the form and its components.
    BandKindRegistration registration;
    TstForm *form = nullptr;
    TppReport *report = nullptr;
    TstDataView *view = nullptr;
};

TEST_F(DataView, PipelinesKnowTheirView)
{
    TstPipeline *p = pipeline(QStringLiteral("Customers"));
    EXPECT_EQ(p->GetDataView(), view);
    // Leaving the view also clears the parent, which is why the count, taken over the children,
    // falls back to 0.
    p->SetDataView(nullptr);
    EXPECT_EQ(p->GetDataView(), nullptr);
    EXPECT_EQ(p->Parent(), nullptr);
    EXPECT_EQ(view->DataPipelineCount(), 0);
}

struct FirstPipelineCase
{
    const char *name;
    bool reportHasPipeline;
    bool templateLoading;
    bool viewHasPipelines;
    bool firstTaken;
};
// The first row is the only one that expects a hand-over. Each other row changes exactly one of
// its conditions, so a failure points to that condition.
const FirstPipelineCase kFirstPipeline[] = {
    {"ReportWithoutPipeline", false, false, true, true},
    {"ReportWithItsOwnPipeline", true, false, true, false},
    {"ReportLoadingATemplate", false, true, true, false},
    {"ViewWithoutPipelines", false, false, false, false},
};

class FirstPipeline : public DataView, public ::testing::WithParamInterface<FirstPipelineCase> {};

TEST_P(FirstPipeline, GoesToAReportThatHasNone)
{
    const FirstPipelineCase &c = GetParam();
    TstPipeline *own = nullptr;
    if (c.reportHasPipeline) {
        // This pipeline is not given to the view, so it cannot be mistaken for the view's first
        // one.
        own = vcl::make<TstPipeline>(form);
        report->SetDataPipeline(own);
    }
    TstPipeline *first = nullptr;
    if (c.viewHasPipelines) {
        first = pipeline(QStringLiteral("Orders"));
        pipeline(QStringLiteral("Lines"));
    }
    // The state must be set before SetReport, since the hand-over is decided during that call.
    if (c.templateLoading)
        report->IncludeState(ppcsTemplateLoading);
    view->SetReport(report);
    report->ExcludeState(ppcsTemplateLoading);
    EXPECT_EQ(view->Report(), report);
    // Without pipelines in the view, both first and own are null, so the report must still have
    // none.
    EXPECT_EQ(report->DataPipeline(), c.firstTaken ? first : own);
}

INSTANTIATE_TEST_SUITE_P(DataView, FirstPipeline, ::testing::ValuesIn(kFirstPipeline),
                         [](const auto &i) { return std::string(i.param.name); });

TEST_F(DataView, DescribesItselfByItsOnlyPipeline)
{
    // None gives the view's own text, exactly one gives that pipeline's user name, and two give
    // the view's text again.
    EXPECT_EQ(view->Description(), QStringLiteral("Query"));
    pipeline(QStringLiteral("Customers"));
    EXPECT_EQ(view->Description(), QStringLiteral("Customers"));
    pipeline(QStringLiteral("Orders"));
    EXPECT_EQ(view->Description(), QStringLiteral("Query"));
}

TEST_F(DataView, ForgetsAReportThatGoes)
{
    view->SetReport(report);
    auto *linked = vcl::make<TstPipeline>(form);
    view->SetLinkedCommunicator(linked);
    // The report is freed before its owner, and the view must drop its pointer rather than keep a
    // dangling one.
    report->free();
    report = nullptr;
    linked->free();
    EXPECT_EQ(view->Report(), nullptr);
    EXPECT_EQ(view->LinkedCommunicator(), nullptr);
}

TEST_F(DataView, StoresItsReportAndUserName)
{
    view->SetUserName(QStringLiteral("Customers"));
    view->SetReport(report);
    vcl::MemoryStream binary;
    {
        vcl::Writer writer(binary);
        // References are written relative to the root, so with the form as root the report appears
        // by its plain name.
        writer.setRoot(form);
        writer.writeSignature();
        writer.writeComponent(view);
    }
    binary.setPosition(0);
    vcl::MemoryStream text;
    vcl::objectBinaryToText(binary, text);
    const QByteArray t = text.bytes();
    EXPECT_TRUE(t.contains("Report = ppReport1")) << t.constData();
    EXPECT_TRUE(t.contains("UserName = 'Customers'")) << t.constData();
}

TEST_F(DataView, APipelineReadInsideAViewBelongsToIt)
{
    const QByteArray text = "object daView2: TstDataView\r\n"
                            "  object plRead: TstPipeline\r\n"
                            "  end\r\n"
                            "end\r\n";
    vcl::MemoryStream in(text);
    in.setPosition(0);
    vcl::MemoryStream binary;
    vcl::objectTextToBinary(in, binary);
    // The converted text holds one component without a closing mark for a list. The mark is
    // appended at the end because readComponents reads components until it meets one.
    binary.setPosition(binary.size());
    vcl::Writer(binary).writeListEnd();
    binary.setPosition(0);
    vcl::Reader reader(binary);
    reader.readComponents(form, nullptr, {});
    // Both objects are looked up on the form because it is the owner for everything read, even for
    // the pipeline nested in the view.
    auto *readView = dynamic_cast<TstDataView *>(form->findComponent(QStringLiteral("daView2")));
    auto *read = dynamic_cast<TppDataPipeline *>(form->findComponent(QStringLiteral("plRead")));
    ASSERT_NE(readView, nullptr);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetDataView(), readView);
    EXPECT_EQ(readView->DataPipelines(0), read);
}

} // namespace
