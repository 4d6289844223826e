// output/ppViewr_Draw.cpp
// The screen device draws the commands of the page on show onto its bitmap at the zoom: it scales
// the font, the tab stops, the stroke thickness, the pen and the picture to the zoom and draws
// through the raster drawing it shares with the printer device (ppDevCanvas.h), so the preview
// shows what paper gets. Positions come from the command's device rectangle (CalcDrawRect).
#include "output/ppViewr.h"

#include "core/ppPlainText.h"
#include "core/ppPrintr.h"
#include "core/ppUtils.h"
#include "core/ppUtils_Units.h"
#include "output/ppDevCanvas.h"
#include "output/ppDrwCmd.h"
#include "output/ppDrwCmd_BarCode.h"
#include "output/ppDrwCmd_RichText.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/StringList.h"

#include <algorithm>
#include <cmath>

bool TppScreenDevice::Draw(TppDrawCommand *aCommand)
{
    if (!m_rendered)
        return false;
    // A bar code takes its size from its symbol first, and then computes its rectangle itself.
    if (auto *barCode = dynamic_cast<TppDrawBarCode *>(aCommand)) {
        drawBarCode(barCode);
        m_drawn.insert(aCommand, aCommand->serial());
        return true;
    }
    // A rich text is laid out in twips from its own size and scaled into the zoomed rectangle,
    // so its lines break where they break on paper at every zoom.
    if (auto *richText = dynamic_cast<TppDrawRichText *>(aCommand)) {
        CalcDrawRect(richText);
        richText->DrawRange(m_canvas, richText->GetDrawRect());
        m_drawn.insert(aCommand, aCommand->serial());
        return true;
    }
    auto *text = dynamic_cast<TppDrawText *>(aCommand);
    auto *shape = dynamic_cast<TppDrawShape *>(aCommand);
    auto *line = dynamic_cast<TppDrawLine *>(aCommand);
    auto *image = dynamic_cast<TppDrawImage *>(aCommand);
    if (!text && !shape && !line && !image)
        return false;
    CalcDrawRect(aCommand);
    // Its rectangle is on the screen from here (the click's hit test), whatever the drawing does.
    m_drawn.insert(aCommand, aCommand->serial());
    if (text)
        drawText(text);
    else if (shape)
        drawShape(shape);
    else if (line)
        drawLine(line);
    else
        drawImage(image);
    return true;
}

void TppScreenDevice::drawBarCode(TppDrawBarCode *aBarCode)
{
    // The command takes the size the symbol has on paper: its modules are whole printer pixels,
    // wider than the screen's rounding of the same bar width, so the shared printer measures it
    // when there is one. The symbol is then encoded and drawn at the screen's resolution into a
    // bitmap of its own size, which is stretched into the zoomed rectangle: the preview shows it
    // as wide as it prints, and its bars keep their proportions at every zoom.
    const int ppi = vcl::Application::screenPixelsPerInch();
    TppPrinter *printer = ppPrinter();
    const bool onPrinter = printer && printer->GetDC();
    QImage symbol(1, 1, QImage::Format_RGB32);
    QSize size;
    {
        vcl::Canvas measure;
        measure.setDevice(&symbol, vcl::imageDeviceCaps(symbol));
        if (onPrinter) {
            const QSize resolution = printer->GetPixelsPerInch();
            aBarCode->SizeForDevice(printer->GetCanvas(), QPoint(resolution.width(), resolution.height()),
                                    utPrinterPixels, printer);
            aBarCode->Encode(ppi);
            aBarCode->Render(&measure, 0, 0, QPoint(ppi, ppi), false);
            size = aBarCode->CanvasSize();
        } else {
            size = aBarCode->SizeForDevice(&measure, QPoint(ppi, ppi), utScreenPixels, nullptr);
        }
        measure.releaseDevice();
    }
    CalcDrawRect(aBarCode);
    if (size.width() <= 0 || size.height() <= 0)
        return;
    symbol = QImage(size, QImage::Format_RGB32);
    symbol.fill(Qt::white);
    {
        vcl::Canvas canvas;
        canvas.setDevice(&symbol, vcl::imageDeviceCaps(symbol));
        aBarCode->Render(&canvas, 0, 0, QPoint(ppi, ppi), true);
        canvas.releaseDevice();
    }
    m_canvas.setCopyMode(aBarCode->Transparent() ? vcl::cmSrcAnd : vcl::cmSrcCopy);
    m_canvas.drawImage(aBarCode->GetDrawRect(), symbol);
    m_canvas.setCopyMode(vcl::cmSrcCopy);
}

void TppScreenDevice::drawShape(TppDrawShape *aShape)
{
    ppDrawShape(m_canvas, *aShape, ppRoundEven(aShape->Pen()->width() * m_scaleX),
                ppRoundEven(screenPixels(aShape->XCornerRound(), axHorizontal) * m_scaleX),
                ppRoundEven(screenPixels(aShape->YCornerRound(), axVertical) * m_scaleY));
}

void TppScreenDevice::drawLine(TppDrawLine *aLine)
{
    const int ppi = vcl::Application::screenPixelsPerInch();
    const int thickness = std::max(1, ppRoundEven(ppi * double(aLine->Weight()) / 72.0 * m_scaleX));
    ppDrawLine(m_canvas, *aLine, thickness, 2 * thickness);
}

void TppScreenDevice::drawImage(TppDrawImage *aImage)
{
    vcl::Graphic *graphic = aImage->Picture() ? aImage->Picture()->graphic() : nullptr;
    if (!graphic || graphic->empty())
        return;
    const QRect box = aImage->GetDrawRect();
    if (aImage->DirectDraw()) {
        // The picture's screen pixels at the zoom.
        const QSize size(int(std::trunc(graphic->width() * m_scaleX)), int(std::trunc(graphic->height() * m_scaleY)));
        ppDrawImagePicture(m_canvas, *aImage, box, size, false);
        return;
    }
    // Through a bitmap of the box's size at 100 %, stretched to the zoom.
    const QSize box100(screenPixels(aImage->Width(), axHorizontal), screenPixels(aImage->Height(), axVertical));
    ppDrawImageInMemory(m_canvas, *aImage, box, box100, QSize(graphic->width(), graphic->height()));
}

void TppScreenDevice::drawText(TppDrawText *aText)
{
    TppTextOptions options;
    if (aText->IsMemo() && aText->TabStopPositions() && aText->TabStopPositions()->count() > 0) {
        TppPlainText::GetTabStopPositions(utScreenPixels, aText->TabStopPositions()->toStringList(), nullptr,
                                          options.TabStops);
        for (int &t : options.TabStops)
            t = ppRoundEven(t * m_scaleX);
    }
    // A memo's leading is its own, not zoomed.
    if (aText->IsMemo())
        options.MemoLeading = screenPixels(aText->Leading(), axVertical);
    options.FitMemo = true;
    options.ClipAutoSized = false;

    // The font, in the screen face, scaled.
    m_canvas.setFont(aText->Font());
    m_canvas.font()->setName(GetScreenFontName(m_canvas.font()->name()));
    const int fontHeight = ppRoundEven(aText->Font()->height() * m_scaleY);
    m_canvas.font()->setHeight(fontHeight == 0 ? -1 : fontHeight);

    ppDrawText(m_canvas, *aText, options);
}
