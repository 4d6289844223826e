// bench/BenchSupport.h
// What the report benchmarks share: a device that counts the pages it is given, and a pipeline
// over an SQLite file of the benchmark's own.
#pragma once
#include "core/ppDevice.h"

#include <QString>
#include <QStringList>

class TppDBPipeline;
class TppProducer;
class TppReport;
namespace vcl {
class Component;
}

/// A device that receives every page and keeps none: it counts the finished ones.
class TBenchPageCounter : public TppDevice
{
    VCL_CLASS(TBenchPageCounter, TppDevice)
public:
    void ReceivePage(TppPage *aPage) override
    {
        if (aPage->Final() && !aPage->Calculation())
            ++pages;
    }
    int pages = 0;
};

/// A pipeline owned by aOwner over aSelect on the SQLite file aFile (made when missing), after the
/// statements aSetup ran there.
TppDBPipeline *benchPipeline(vcl::Component *aOwner, const QString &aFile, const QStringList &aSetup,
                             const QString &aSelect);
/// Gives aReport's page the size and one margin on every side (thousandths of a millimetre).
void benchSetPage(TppProducer *aReport, int aMMWidth, int aMMHeight, int aMMMargin);
/// Every page of aReport generated for its publisher's devices, as the preview asks for them;
/// answers the pages aCounter (one of those devices) was given.
int benchGeneratePages(TppReport *aReport, TBenchPageCounter *aCounter);
