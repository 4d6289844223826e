// output/ppPrnDev.h
#pragma once
#include "core/ppDevice.h"
#include "core/ppUtils_Units.h"

#include <QPoint>
#include <memory>
#include <vector>

class TppDrawBarCode;
class TppDrawImage;
class TppDrawLine;
class TppDrawShape;
class TppDrawText;
namespace vcl {
class Canvas;
}

/// Prints delivered pages on its own printer (a CUPS queue, the PDF printer): the document opens at
/// the job's start and closes at its end; each wanted final page is printed in printer pixels,
/// shifted by the printer's unprintable margins so that positions are measured from the sheet's
/// corner. The producer makes one for every print.
///
/// Copies are always made here, never by the driver (the driver is always handed one copy):
/// uncollated, each page is printed Copies times in a row; collated, the whole request is asked
/// for again after the last page, once per further copy, and the document ends after the last
/// copy. A cancelled print makes no further copies; the pages already sent stay printed.
class TppPrinterDevice : public TppRasterDevice, public TppPrinterDeviceIntf
{
    VCL_CLASS(TppPrinterDevice, TppRasterDevice)
public:
    static QString ClassDeviceName() { return QStringLiteral("Printer"); }

    void create(vcl::Component *aOwner) override;
    void destroy() override;

    /// Owned by the device.
    TppPrinter *Printer() const override { return m_printer.get(); }
    /// The printer's canvas while a job runs; null otherwise.
    vcl::Canvas *Canvas() const { return m_canvas; }
    /// Minus the printer's unprintable left and top margins, in printer pixels, set at every page.
    QPoint PageOffset() const { return m_pageOffset; }
    /// Whether StartJob opens and EndJob closes the printer's document (a subreport that prints
    /// into its parent's job turns them off).
    bool BeginDocument() const { return m_beginDoc; }
    void SetBeginDocument(bool aValue) { m_beginDoc = aValue; }
    bool EndDocument() const { return m_endDoc; }
    void SetEndDocument(bool aValue) { m_endDoc = aValue; }

    QString DeviceName() const override { return ClassDeviceName(); }
    void StartJob() override;
    void EndJob() override;
    void CancelJob() override;
    void ReceivePage(TppPage *aPage) override;
    /// Draws texts, lines, shapes, images and bar codes; answers false for other commands (rich
    /// text draws itself on the printer).
    bool Draw(TppDrawCommand *aCommand) override;

    /// True when no further collated copy is due; otherwise asks for the device's request again
    /// (which prints the next copy) and answers false.
    virtual bool NextCopy();
    virtual void DrawShape(TppDrawShape *aShape);
    virtual void DrawLine(TppDrawLine *aLine);
    virtual void DrawImage(TppDrawImage *aImage);
    virtual void DrawText(TppDrawText *aText);
    /// Bar codes are measured and drawn at the printer's resolution; the command takes the symbol's
    /// size on paper.
    virtual void DrawBarCode(TppDrawBarCode *aBarCode);

    /// Computes and stores the command's rectangle in printer pixels (offset included); the bar code
    /// and rich text commands call it when they draw themselves.
    QRect CalcDrawRect(TppDrawCommand *aCommand);
    /// Thousandths of a millimetre in whole printer pixels on `aAxis` (rounded half to even).
    int ToPixels(int aMMThousandths, TppAxis aAxis) const;
    /// Screen pixels in printer pixels on `aAxis`, cut toward zero.
    int ScreenToPixels(int aScreenPixels, TppAxis aAxis) const;

    PageHook OnStartPage;
    PageHook OnEndPage;

private:
    void showProgress(TppPage *aPage);
    void startPage(TppPage *aPage);
    void endPage(TppPage *aPage);
    bool jobCancelled() const;
    /// Whether nothing has been drawn yet on the page where `aRect` lies (see m_inked).
    bool blankBelow(const QRect &aRect) const;
    /// Notes `aRect`, grown by `aMargin` pixels on each side, as drawn on the page.
    void noteInked(const QRect &aRect, int aMargin);

    std::unique_ptr<TppPrinter> m_printer;
    vcl::Canvas *m_canvas = nullptr;
    int m_collatedCopiesLeft = 1;
    bool m_firstPage = true;
    bool m_beginDoc = true;
    bool m_endDoc = true;
    bool m_makingCopies = false;
    QPoint m_pageOffset;
    /// What has been drawn on the current page so far, as rectangles in printer pixels, filed by
    /// the horizontal strips of the page they touch: a text's white background on paper where
    /// nothing lies yet is left out (it would change nothing on paper, and on a PDF page it costs as
    /// much as the text). A page whose start hook may have drawn anywhere, or that has more
    /// commands than are worth remembering, keeps every background.
    std::vector<std::vector<QRect>> m_inked;
    size_t m_inkedCount = 0;
    bool m_inkUnknown = true;
};

/// "正在<printername>上打印报表<documentname>的第<page>/<pagecount>页." (UI text 28), or without the page
/// count (UI text 27), filled from the page and the printer's or file's name.
QString ppPageProgressText(TppPage *aPage, bool aWithPageCount, const QString &aOutputName);
/// Shows `aText` in the device's cancel dialog when it has one and the text changed, then lets the
/// application handle pending messages: this is where the user's Cancel is noticed.
void ppShowDeviceProgress(TppDevice *aDevice, const QString &aText);
