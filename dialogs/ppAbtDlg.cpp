// dialogs/ppAbtDlg.cpp
// The about box (unit ppAbtDlg).
#include "dialogs/ppAbtDlg.h"

#include "core/ppForms.h"
#include "dialogs/DialogUnits.h"
#include "platform/vcl/Application.h"

#include <QFontMetricsF>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QTextLayout>
#include <QToolButton>
#include <cmath>

// Builds the about box at fixed pixel positions and then corrects the places that depend on how
// wide the text comes out. create makes the controls and hands PlaceSigns a tiny image set to 96
// pixels per inch, so the first layout does not depend on the screen. activate repeats PlaceSigns
// with the dialog itself when the screen has another resolution. PlaceSigns works from the labels
// already in place, so it must run after they are made, and running it again on the same device
// gives the same result.
VCL_DEFINE_CLASS(TppAboutDialog)

namespace {

/// The product's sign: a page with a band bar and text lines, drawn here rather than kept as art.
QPixmap logo()
{
    QPixmap pixmap(64, 64);
    // A new pixmap holds undefined pixels, so it is cleared first; the area around the page then
    // lets the dialog's background through.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0, 0, 128), 2));
    p.setBrush(Qt::white);
    p.drawRect(12, 4, 40, 54);
    p.fillRect(14, 8, 37, 8, QColor(0, 128, 128));
    p.setPen(QPen(QColor(128, 128, 128), 2));
    for (int y = 24; y <= 48; y += 8)
        p.drawLine(18, y, 46, y);
    return pixmap;
}

// The label is sized to its text at once, because the font is set before adjustSize. aParent owns
// the label, so nothing here deletes it.
QLabel *text(QWidget *aParent, const char *aName, const QString &aText, const QFont &aFont, int aLeft, int aTop)
{
    auto *label = new QLabel(aText, aParent);
    label->setObjectName(QLatin1String(aName));
    label->setFont(aFont);
    label->move(aLeft, aTop);
    label->adjustSize();
    return label;
}

/// The width of the last line of aText wrapped into aWidth pixels, measured with aMetrics' font
/// on aDevice.
qreal lastLineWidth(const QString &aText, const QFont &aFont, QPaintDevice *aDevice, int aWidth)
{
    QTextLayout layout(aText, aFont, aDevice);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    // Lines have to be made between beginLayout and endLayout, and each needs its width before the
    // next is created, as that width decides where the following line starts. The loop overwrites
    // last each time, so the final line's width is what remains.
    layout.beginLayout();
    qreal last = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(aWidth);
        last = line.naturalTextWidth();
    }
    layout.endLayout();
    return last;
}

} // namespace

void TppAboutDialog::create(vcl::Component *aOwner)
{
    inherited::create(aOwner);
    setObjectName(QStringLiteral("ppAboutDialog"));
    setBorderStyle(vcl::bsDialog);
    setCaption(QStringLiteral("About Folionex"));
    imgLogo = new QLabel(this);
    imgLogo->setObjectName(QStringLiteral("imgLogo"));
    imgLogo->setPixmap(logo());
    imgLogo->setGeometry(12, 12, 64, 64);
    QFont arial(QStringLiteral("Arial"));
    arial.setPointSize(8);
    QFont title = arial;
    title.setPointSize(14);
    title.setBold(true);
    lblProduct = text(this, "lblProduct", QStringLiteral("Folionex"), title, 90, 12);
    lblCompany = text(this, "lblCompany", QStringLiteral("Corvane"), arial, 90, 40);
    // The sign starts at the left edge of its text, two pixels higher so that it sits raised.
    // PlaceSigns later changes only its x and keeps this height.
    lblCompanySign = text(this, "lblCompanySign", QStringLiteral("\u00AE"), arial, 90, 38);
    lblToolbarCredit = text(this, "lblToolbarCredit", QStringLiteral("Docking toolbars built on the Toolbar97 kit"), arial, 90, 58);
    lblEdition = text(this, "lblEdition", QStringLiteral("Folionex Premier Edition"), arial, 90, 82);
    lblEditionSign = text(this, "lblEditionSign", QStringLiteral("\u2122"), arial, 90, 80);
    lblVersion = text(this, "lblVersion", QStringLiteral("Version 6.02"), arial, 90, 100);
    // Grey above white: an etched separator.
    for (int i = 0; i < 2; ++i) {
        auto *line = new QFrame(this);
        line->setObjectName(QStringLiteral("bvlLine%1").arg(i + 1));
        line->setGeometry(12, 124 + i, 316, 1);
        // A plain child widget does not paint its palette's window colour unless it fills its own
        // background; without this the line would not show.
        line->setAutoFillBackground(true);
        QPalette palette = line->palette();
        palette.setColor(QPalette::Window, i == 0 ? QColor(128, 128, 128) : Qt::white);
        line->setPalette(palette);
    }
    QFont small(QStringLiteral("Small Fonts"));
    small.setPointSize(6);
    lblNotice = new QLabel(QStringLiteral("This program is protected by copyright law and international treaties. "
                                          "Unauthorised reproduction or distribution of this program, or any "
                                          "portion of it, may result in civil and criminal penalties."),
                           this);
    lblNotice->setObjectName(QStringLiteral("lblNotice"));
    lblNotice->setFont(small);
    lblNotice->setWordWrap(true);
    lblNotice->setGeometry(12, 132, 316, 40);
    lblNotice->adjustSize();
    // With word wrap on, the height depends on the width. The width is put back to 316 and the
    // height taken to match, since PlaceSigns measures the wrapping at this width and counts up
    // from the bottom edge.
    lblNotice->resize(316, lblNotice->heightForWidth(316));
    lblNoticeEnd = text(this, "lblNoticeEnd", QStringLiteral("All rights reserved."), small, 12,
                        lblNotice->geometry().bottom() + 1);

    btnOK = new QToolButton(this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setText(QStringLiteral("OK"));
    btnOK->setAutoRaise(true);
    btnOK->setGeometry(258, 92, 70, 26);
    // The button has no click handler here; its modal result is what ends the dialog.
    setButtonModalResult(btnOK, vcl::mrOk);
    setFixedWidth(340);
    // The box is laid out for a screen of 96 pixels per inch.
    QImage reference(1, 1, QImage::Format_RGB32);
    // QImage takes its resolution in dots per metre: 96 / 0.0254 is 3779.5, rounded to 3780.
    const int dotsPerMeter = int(std::lround(96 / 0.0254));
    reference.setDotsPerMeterX(dotsPerMeter);
    reference.setDotsPerMeterY(dotsPerMeter);
    PlaceSigns(&reference);
}

// The fonts built here must match those create gives the labels, or the measured widths will not
// fit what is drawn. Sizes are in points, so the device matters: 8 points are about 10.7 pixels at
// 96 per inch and 13.3 at 120.
void TppAboutDialog::PlaceSigns(QPaintDevice *aDevice)
{
    QFont arial(QStringLiteral("Arial"));
    arial.setPointSize(8);
    for (auto [sign, text] : {std::pair{lblCompanySign, lblCompany}, std::pair{lblEditionSign, lblEdition}}) {
        const qreal width = QFontMetricsF(arial, aDevice).horizontalAdvance(text->text());
        // Rounding up keeps the sign from touching the last letter. Inside this loop, text is the
        // label from the pair and hides the helper function of that name.
        sign->move(text->x() + int(std::ceil(width)), sign->y());
    }
    // The notice's last line continues its wrapped text, one text height above its bottom.
    QFont small(QStringLiteral("Small Fonts"));
    small.setPointSize(6);
    const QFontMetricsF metrics(small, aDevice);
    const qreal last = lastLineWidth(lblNotice->text(), small, aDevice, lblNotice->width());
    const int left = lblNotice->x() + int(std::ceil(last + metrics.horizontalAdvance(u' ')));
    // bottom() is the last row inside the label, so adding 1 gives the first row below it. For a
    // notice at 132 that is 30 high, that is 162, and a text height of 11 puts the closing line at
    // 151.
    const int top = lblNotice->geometry().bottom() + 1 - int(std::ceil(metrics.height()));
    lblNoticeEnd->adjustSize();
    // A last line too long to follow the text starts a line of its own rather than run off the box.
    if (left + lblNoticeEnd->width() > lblNotice->geometry().right() + 1)
        lblNoticeEnd->move(lblNotice->x(), lblNotice->geometry().bottom() + 1);
    else
        lblNoticeEnd->move(left, top);
    // The closing line may sit inside the notice or below it, so the lower of the two decides the
    // height.
    setFixedHeight(std::max(lblNotice->geometry().bottom(), lblNoticeEnd->geometry().bottom()) + 12);
}

void TppAboutDialog::activate()
{
    // Measuring waits until activation so that the dialog's own resolution can be used. At 96 the
    // layout from create already fits and stays as it is.
    inherited::activate();
    if (logicalDpiX() != 96)
        PlaceSigns(this);
}

void ppAbtDlgInitialize()
{
    ppRegisterFormClass(TppCustomAboutDialog::staticClassInfo(), TppAboutDialog::staticClassInfo());
}

// The abstract class alone is enough to name the entry; the form class is not needed to take it
// off.
void ppAbtDlgFinalize() { ppUnRegisterFormClass(&TppCustomAboutDialog::staticClassInfo()); }
