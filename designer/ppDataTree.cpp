// designer/ppDataTree.cpp
#include "designer/ppDataTree.h"

#include "core/ppBands.h"
#include "core/ppClass.h"
#include "core/ppClassUtils.h"
#include "core/ppDB.h"
#include "core/ppPrnabl.h"
#include "core/ppReport.h"
#include "core/ppUtils.h"
#include "designer/ppIniStorage.h"
#include "platform/vcl/Application.h"

#include <QCheckBox>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QComboBox>
#include <QFontDialog>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

// ---- tabular arrangement -----------------------------------------------------------------------------

QPoint TppAutoLayoutTabular::GetLabelStart()
{
    // With no labels to place there is nothing to clamp or widen, so the drop point comes back
    // unchanged.
    if (!HasLabels())
        return DropPoint;
    TppLayoutBox &first = Labels[0];
    // The drop height is limited so that the first label, plus 2 pixels for its grid when there is
    // one, still ends inside the band. In a 20 pixel band a 16 pixel label with a grid starts no
    // lower than 20 - 16 - 2 = 2.
    const int y = std::min(DropPoint.y(), BandHeight(first.Band) - first.Bounds.height() - (HasLabelGrids() ? 2 : 0));
    first.Bounds.moveTo(DropPoint.x(), y);
    // Each label and the field under it take the larger of their two widths, so both rows share
    // the same columns. This has to happen before Layout steps along either row, because the steps
    // are made from these widths.
    if (HasFields())
        for (int i = 0; i < Labels.size() && i < Fields.size(); ++i) {
            QRect &label = Labels[i].Bounds;
            QRect &field = Fields[i].Bounds;
            if (label.width() > field.width())
                field.setWidth(label.width());
            else if (field.width() > label.width())
                label.setWidth(field.width());
        }
    return {DropPoint.x(), y};
}

QPoint TppAutoLayoutTabular::GetFieldStart()
{
    if (!HasFields())
        return DropPoint;
    TppLayoutBox &first = Fields[0];
    // The lowest top at which one line of the field's text, with 3 pixels to spare, still fits in
    // the band.
    const int lowest = BandHeight(first.Band) - (first.FontHeight + 3);
    int y = 0;
    if (HasLabels()) {
        const int labelBand = Labels[0].Band;
        // Top plus height is used because QRect::bottom() gives one less than that.
        const int bottom = Labels[0].Bounds.top() + Labels[0].Bounds.height();
        // When a line of field text no longer fits below the label, the fields go to the following
        // band. NextBand answers -1 when there is none, and then they stay with the labels.
        const int next = lowest < bottom ? NextBand(labelBand) : -1;
        if (next >= 0) {
            // The whole row moves, not just the first field. Layout reads the band of Fields[0]
            // afterwards to find the width it may use.
            for (TppLayoutBox &field : Fields)
                field.Band = next;
            y = 2;
        } else {
            const int height = BandHeight(first.Band);
            // In the labels' own band the fields start 5 pixels below the label. If that would
            // pass the band's end, they start 4 pixels above the end instead. With the label
            // ending at 18 in a band 40 high, y is 23.
            y = height < bottom + 5 ? height - 4 : bottom + 5;
        }
    } else
        y = std::min(DropPoint.y(), lowest);
    first.Bounds.moveTo(DropPoint.x(), y);
    return {DropPoint.x(), y};
}

void TppAutoLayoutTabular::Layout()
{
    // The order of the calls matters: GetFieldStart reads where GetLabelStart put the first label,
    // and it may move the fields to another band, so the band widths are looked up only after
    // both.
    QPoint labelPos = GetLabelStart();
    QPoint fieldPos = GetFieldStart();
    const int labelBandWidth = HasLabels() ? BandWidth(Labels[0].Band) : 0;
    const int fieldBandWidth = HasFields() ? BandWidth(Fields[0].Band) : 0;
    // Steps one column to the right with a gap of 4. A position beyond the band's right edge is
    // set back to 10 pixels before it, so later columns gather there rather than leave the band.
    // With a band 200 wide, a 60 pixel column at 150 leads to 214, which becomes 190.
    auto advance = [](QPoint &aPos, int aWidth, int aBandWidth, bool aLast) {
        if (aLast)
            return;
        aPos.rx() += aWidth + 4;
        if (aPos.x() > aBandWidth)
            aPos.setX(aBandWidth - 10);
    };
    // One pass handles one field's column. Labels and fields are tested separately because either
    // list can be empty or shorter than the other.
    const int rows = RowCount();
    for (int i = 0; i < rows; ++i) {
        if (i < Labels.size()) {
            TppLayoutBox &label = Labels[i];
            label.Bounds.moveTo(labelPos);
            if (i < LabelGrids.size()) {
                TppLayoutBox &grid = LabelGrids[i];
                grid.Band = label.Band;
                // The shape surrounds the text, so it has to lie behind it.
                grid.ToBack = true;
                // The grid reaches 2 pixels beyond the label on each side. As columns are 4 apart,
                // neighbouring grids meet exactly: a label at 10 with width 50 has a grid from 8
                // to 62, and the next label at 64 has a grid starting at 62.
                grid.Bounds = QRect(labelPos.x() - 2, labelPos.y() - 2, label.Bounds.width() + 4, label.Bounds.height() + 4);
            }
            advance(labelPos, label.Bounds.width(), labelBandWidth, i == Labels.size() - 1);
        }
        if (i < Fields.size()) {
            TppLayoutBox &field = Fields[i];
            field.Bounds.moveTo(fieldPos);
            if (i < FieldGrids.size()) {
                TppLayoutBox &grid = FieldGrids[i];
                grid.Band = field.Band;
                grid.ToBack = true;
                // A field that shares the band with its label gets a box of its own size. A field
                // without a label there, because none was made or the fields moved to the next
                // band, gets a grid running from the top of the band through its full height.
                grid.ParentHeight = !(i < Labels.size() && Labels[i].Band == field.Band);
                const int height = grid.ParentHeight ? BandHeight(field.Band) : field.Bounds.height() + 4;
                grid.Bounds = QRect(fieldPos.x() - 2, grid.ParentHeight ? 0 : fieldPos.y() - 2, field.Bounds.width() + 4, height);
            }
            advance(fieldPos, field.Bounds.width(), fieldBandWidth, i == Fields.size() - 1);
        }
    }
}

// ---- vertical arrangement ---------------------------------------------------------------------------

int TppAutoLayoutVertical::RowHeight(int aRow) const
{
    // The row is as high as the taller of its label and field. A missing part does not count, so a
    // row with only a label has the label's height.
    const int label = aRow < Labels.size() ? Labels[aRow].Bounds.height() : 0;
    const int field = aRow < Fields.size() ? Fields[aRow].Bounds.height() : label;
    return std::max(label, field);
}

QPoint TppAutoLayoutVertical::GetLabelStart()
{
    if (!HasLabels())
        return DropPoint;
    // All labels are widened to the widest one, so that the column has a straight right edge and
    // its grids are equally wide.
    int widest = 0;
    for (const TppLayoutBox &label : Labels)
        widest = std::max(widest, label.Bounds.width());
    for (TppLayoutBox &label : Labels)
        label.Bounds.setWidth(widest);
    // Label and field of a row line up at their bottoms. A 13 pixel label beside a 20 pixel field
    // therefore starts 7 pixels below the drop point.
    const QPoint start(DropPoint.x(), DropPoint.y() + RowHeight(0) - Labels[0].Bounds.height());
    Labels[0].Bounds.moveTo(start);
    return start;
}

QPoint TppAutoLayoutVertical::GetFieldStart()
{
    if (!HasFields())
        return DropPoint;
    QPoint start = DropPoint;
    // The field column begins 4 pixels to the right of the labels. This needs the common width
    // that GetLabelStart has already given to Labels[0].
    if (HasLabels())
        start = QPoint(DropPoint.x() + Labels[0].Bounds.width() + 4, DropPoint.y() + RowHeight(0) - Fields[0].Bounds.height());
    Fields[0].Bounds.moveTo(start);
    return start;
}

void TppAutoLayoutVertical::Layout()
{
    // Labels come first, since the start of the fields depends on the widened labels.
    QPoint labelPos = GetLabelStart();
    QPoint fieldPos = GetFieldStart();
    // Field widths are left as they are; only their grids are drawn to the widest field, to keep
    // the column's edge straight.
    int widestField = 0;
    for (const TppLayoutBox &field : Fields)
        widestField = std::max(widestField, field.Bounds.width());
    // Places one box with its grid and moves the position on to the next row. It serves the label
    // and the field column alike, each with its own running position.
    auto place = [this](QList<TppLayoutBox> &aBoxes, QList<TppLayoutBox> &aGrids, QPoint &aPos, int i, int aGridWidth) {
        TppLayoutBox &box = aBoxes[i];
        box.Bounds.moveTo(aPos);
        box.LeftAligned = true;
        if (i < aGrids.size()) {
            TppLayoutBox &grid = aGrids[i];
            grid.Band = box.Band;
            const int height = RowHeight(i) + 4;
            // The grid ends level with the bottom of the box and reaches 4 pixels above the row.
            // Since rows are 4 apart, its top meets the bottom of the grid before it: if one row
            // ends at 30 and the next is 20 high, the next grid runs from 30 to 54.
            grid.Bounds = QRect(aPos.x() - 2, aPos.y() + box.Bounds.height() - height, aGridWidth + 4, height);
        }
        // The next box is placed by its bottom edge, so a box lower than its row is pushed down by
        // the difference. This keeps the label and field columns in step even when their heights
        // differ from row to row.
        if (i + 1 < aBoxes.size())
            aPos.setY(aPos.y() + box.Bounds.height() + 4 + RowHeight(i + 1) - aBoxes[i + 1].Bounds.height());
    };
    for (int i = 0; i < RowCount(); ++i) {
        if (i < Labels.size())
            place(Labels, LabelGrids, labelPos, i, Labels[i].Bounds.width());
        if (i < Fields.size())
            place(Fields, FieldGrids, fieldPos, i, widestField);
    }
}

// ---- component factory -------------------------------------------------------------------------------

namespace {
TppComponent *createOnBand(TppCustomReport *aReport, TppBand *aBand, const QString &aClass)
{
    // The class is found by its registered name. An unknown name gives nullptr, which the callers
    // pass on and DropFields skips.
    const vcl::ClassInfo *info = vcl::ClassRegistry::getClass(aClass);
    TppComponent *component = info ? ppCreateReportComponent(aReport, *info) : nullptr;
    if (component)
        component->SetBand(aBand);
    return component;
}
} // namespace

TppComponent *TppFieldComponentFactory::CreateFieldLabel(TppCustomReport *aReport, TppBand *aBand, TppField *aField, vcl::Font *aFont)
{
    TppComponent *label = createOnBand(aReport, aBand, QStringLiteral("TppLabel"));
    if (label) {
        label->SetFont(aFont);
        // The label shows the field's alias, while the data component below is bound by the
        // field's real name.
        label->SetCaption(aField->FieldAlias());
    }
    return label;
}

TppComponent *TppFieldComponentFactory::CreateDataComponent(TppCustomReport *aReport, TppBand *aBand, TppField *aField, vcl::Font *aFont)
{
    TppComponent *text = createOnBand(aReport, aBand, QStringLiteral("TppDBText"));
    if (text) {
        text->SetFont(aFont);
        // A data component finds its value through the pipeline and the field name together, so
        // both are taken from the same field.
        text->SetDataPipeline(aField->DataPipeline());
        text->SetDataField(aField->FieldName());
    }
    return text;
}

TppComponent *TppFieldComponentFactory::CreateGridShape(TppCustomReport *aReport, TppComponent *aComponent)
{
    // The shape goes to the band of the component it will surround. That component must not be
    // null; DropFields asks for a shape only after the component has been accepted.
    return createOnBand(aReport, aComponent->Band(), QStringLiteral("TppShape"));
}

namespace {
TppFieldComponentFactoryMaker &factoryMaker()
{
    // A static inside the function is built on first use, so a maker can be set from another
    // file's static initialisation without depending on the order of the files.
    static TppFieldComponentFactoryMaker maker;
    return maker;
}
} // namespace

// A window obtains its factory once, in its constructor, so a new maker affects windows created
// afterwards and not those already open.
void ppSetFieldComponentFactoryMaker(TppFieldComponentFactoryMaker aMaker) { factoryMaker() = std::move(aMaker); }

std::unique_ptr<TppFieldComponentFactory> ppMakeFieldComponentFactory()
{
    // Without a maker, or after an empty one has been set, the standard factory is used.
    return factoryMaker() ? factoryMaker()() : std::make_unique<TppFieldComponentFactory>();
}

// ---- the picture ----------------------------------------------------------------------------------------

QImage TppAutoLayoutBitmap::Draw() const
{
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    const QColor silver(192, 192, 192);
    const bool both = CreateLabels && CreateFields;
    // The panel at the top holds two sample lines when both labels and fields are made, otherwise
    // one; c sets its lower edge and the ends of the joining lines.
    const int c = both ? 70 : 35;
    // The first rectangle is the shadow, the second the frame and the third the white inside. Each
    // covers part of the one before, so their order cannot be changed. The corners given are
    // included, which leaves a frame one pixel wide.
    p.fillRect(QRect(QPoint(10, 8), QPoint(160, c + 9)), Qt::black);
    p.fillRect(QRect(QPoint(5, 6), QPoint(158, c + 6)), Qt::black);
    p.fillRect(QRect(QPoint(6, 7), QPoint(157, c + 5)), Qt::white);
    // The magnified part of the sample band.
    QPolygon outline;
    QPoint joinA, joinB, joinC, joinD;
    if (Tabular) {
        // In tabular style the outline surrounds the first column: both rows with labels and
        // fields, or one row. With fields alone it starts lower, at 103, where the field row
        // stands.
        const int h = both ? 25 : 12, t = CreateLabels ? 91 : 103;
        outline << QPoint(34, t) << QPoint(83, t) << QPoint(83, t + h) << QPoint(34, t + h);
        joinA = {34, t}; joinB = {34, t + h}; joinC = {83, t}; joinD = {83, t + h};
    } else {
        // In vertical style the outline surrounds the first row: two cells of 50 side by side, or
        // one. With fields alone it starts at 84, at the field column.
        const int w = both ? 100 : 50, s = CreateLabels ? 34 : 84;
        outline << QPoint(s, 91) << QPoint(s + w, 91) << QPoint(s + w, 103) << QPoint(s, 103);
        joinA = {s, 91}; joinB = {s, 103}; joinC = {s + w, 91}; joinD = {s + w, 103};
    }
    p.setBrush(Qt::white);
    p.setPen(QPen(silver, 1, Qt::DotLine));
    p.drawPolygon(outline);
    QFont sample(QStringLiteral("Small Fonts"));
    sample.setPixelSize(7);
    sample.setBold(true);
    p.setFont(sample);
    // The coordinates give the top of the text, while drawText wants the baseline, hence the 6
    // pixels added. The sample that the panel magnifies is black and the others are grey.
    auto text = [&](int x, int y, const char *s, bool first) {
        p.setPen(first ? Qt::black : silver);
        p.drawText(x, y + 6, QString::fromLatin1(s));
    };
    if (CreateLabels) {
        if (Tabular) {
            text(40, 96, "Company", true); text(87, 96, "Region", false); text(128, 96, "City", false); text(163, 96, "State", false);
        } else {
            text(40, 96, "Company", true); text(40, 107, "Region", false); text(40, 118, "City", false); text(40, 129, "State", false);
        }
    }
    // The outline leaves a dotted pen and the text lambda sets its own, so a solid one is chosen
    // again for the grid lines.
    p.setPen(silver);
    if (CreateLabels && LabelGrid) {
        if (Tabular) {
            p.drawLine(38, 93, 163, 93);
            for (int x : {37, 84, 125, 160})
                p.drawLine(x, 93, x, 104);
        } else {
            for (int y : {93, 104, 115, 126, 137})
                p.drawLine(36, y, 86, y);
            for (int x : {36, 86})
                p.drawLine(x, 93, x, 137);
        }
    }
    sample.setBold(false);
    p.setFont(sample);
    if (CreateFields) {
        if (Tabular) {
            text(40, 108, "Action Club", true); text(40, 119, "Action Club", false); text(40, 129, "Action Club", false);
            text(87, 108, "Southeast", false); text(87, 119, "Southeast", false); text(87, 130, "Southwest", false);
            text(128, 109, "Sarasota", false); text(128, 119, "Tampa", false); text(128, 129, "San Jose", false);
            text(163, 109, "FL", false); text(163, 119, "FL", false); text(163, 129, "CA", false);
        } else {
            text(90, 96, "Action Club", true); text(90, 107, "Southeast", false); text(90, 118, "Sarasota", false); text(90, 129, "FL", false);
        }
    }
    p.setPen(silver);
    if (CreateFields && FieldGrid) {
        if (Tabular) {
            for (int y : {104, 115, 126, 137})
                p.drawLine(38, y, 163, y);
            for (int x : {37, 84, 125, 160})
                p.drawLine(x, 104, x, 137);
        } else {
            for (int y : {93, 104, 115, 126, 137})
                p.drawLine(86, y, 145, y);
            for (int x : {86, 145})
                p.drawLine(x, 93, x, 137);
        }
    }
    // The corners of the outline are joined to the lower edge of the panel, which makes the panel
    // look like an enlargement of that part.
    p.drawLine(joinA, QPoint(29, c + 9));
    p.drawLine(joinB, QPoint(5, c + 6));
    p.drawLine(joinC, QPoint(Tabular ? 91 : 131, c + 9));
    p.drawLine(joinD, QPoint(158, c + 6));
    auto sampleText = [&](const vcl::Font &aFont, int y, const char *s) {
        p.setFont(aFont.toQFont(96));
        p.setPen(Qt::black);
        p.drawText(QRect(14, y, 150, 30), Qt::AlignLeft | Qt::AlignTop, QString::fromLatin1(s));
    };
    // Two samples stand one under the other. A single one takes the upper place, which is all the
    // lower panel has room for.
    if (both) {
        sampleText(LabelFont, 14, "Company");
        sampleText(FieldFont, 45, "Action Club");
    } else if (CreateLabels)
        sampleText(LabelFont, 14, "Company");
    else if (CreateFields)
        sampleText(FieldFont, 14, "Action Club");
    return image;
}

// ---- Layout page -----------------------------------------------------------------------------------------

TppAutoLayoutManager::TppAutoLayoutManager(QWidget *aPage)
{
    // Giving a widget a new parent hides it, so each one is shown explicitly after it has been
    // placed.
    auto place = [&](QWidget *w, int x, int y, int width, int height) {
        w->setParent(aPage);
        w->setGeometry(x, y, width, height);
        w->show();
        return w;
    };
    auto *frame = new QFrame;
    frame->setFrameShape(QFrame::Box);
    // Sibling widgets stack in the order they get their parent. The frame and the dividers have to
    // come first, or they would be drawn over the headings and options meant to cover them.
    place(frame, 0, 5, 167, 113);
    for (int y : {51, 85}) {
        auto *divider = new QFrame;
        divider->setFrameStyle(QFrame::HLine | QFrame::Sunken);
        place(divider, 2, y, 163, 2);
    }
    // The headings stand on the frame's top line and cover it, as a group box's title does; they
    // size to their texts in SetCaptions.
    m_createHeading = new QLabel;
    place(m_createHeading, 10, 0, 32, 13);
    m_styleHeading = new QLabel;
    place(m_styleHeading, 84, 0, 32, 13);
    for (QLabel *heading : {m_createHeading, m_styleHeading})
        heading->setAutoFillBackground(true);
    m_style = new QComboBox;
    place(m_style, 82, 17, 81, 21);
    // The two entries are created empty and get their texts in SetCaptions, which needs them to
    // exist. Entry 0 is tabular and entry 1 is vertical, as IsTabular expects.
    m_style->addItems({QString(), QString()});
    m_all = new QRadioButton;
    place(m_all, 10, 18, 70, 17);
    m_labels = new QRadioButton;
    place(m_labels, 10, 44, 70, 17);
    m_fields = new QRadioButton;
    place(m_fields, 10, 78, 90, 17);
    // Radio buttons with the same parent exclude each other, so checking one clears the rest.
    // SetCreateLabels and SetCreateFields rely on this.
    m_all->setChecked(true);
    // An option covers the divider line it stands on; the line runs on beside its caption.
    for (QRadioButton *option : {m_all, m_labels, m_fields})
        option->setAutoFillBackground(true);
    m_labelGrid = new QCheckBox;
    place(m_labelGrid, 49, 59, 60, 17);
    m_fieldGrid = new QCheckBox;
    place(m_fieldGrid, 49, 95, 60, 17);
    m_labelFontLink = new QLabel;
    place(m_labelFontLink, 108, 60, 28, 13);
    m_fieldFontLink = new QLabel;
    place(m_fieldFontLink, 108, 96, 28, 13);
    m_labelFontButton = new QPushButton(QStringLiteral("F"));
    place(m_labelFontButton, 139, 57, 22, 22);
    m_fieldFontButton = new QPushButton(QStringLiteral("F"));
    place(m_fieldFontButton, 139, 92, 22, 22);
    auto *pictureFrame = new QFrame;
    pictureFrame->setFrameShape(QFrame::Box);
    place(pictureFrame, 1, 124, 167, 150);
    // The picture is wider than its place: its left part shows, the sample band running on out of
    // sight.
    m_pictureLabel = new QLabel;
    m_pictureLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    place(m_pictureLabel, 4, 127, 161, 144);
    // clicked comes only from the user, not from setChecked. Code that sets the options has to
    // call UpdateControls itself, as EnsureLayoutPage does.
    for (QRadioButton *option : {m_all, m_labels, m_fields})
        QObject::connect(option, &QRadioButton::clicked, option, [this] { vcl::guarded([&] { UpdateControls(); }); });
    for (QCheckBox *box : {m_labelGrid, m_fieldGrid})
        QObject::connect(box, &QCheckBox::clicked, box, [this] { vcl::guarded([&] { UpdatePicture(); }); });
    // Unlike clicked, this signal also comes when the index is changed by code, so SetLayoutType
    // can redraw the picture and call OnChange.
    QObject::connect(m_style, &QComboBox::currentIndexChanged, m_style, [this] { vcl::guarded([&] { UpdatePicture(); }); });
    // Works directly on the font held by m_bitmap. Name, size, bold and italic are taken over; the
    // style set is built anew, so any other style the font had is dropped. Cancelling the dialog
    // changes nothing.
    auto chooseFont = [this](vcl::Font &aFont) {
        bool ok = false;
        const QFont chosen = QFontDialog::getFont(&ok, aFont.toQFont(96), m_pictureLabel);
        if (ok) {
            aFont.setName(chosen.family());
            aFont.setSize(chosen.pointSize());
            vcl::TFontStyles styles;
            if (chosen.bold())
                styles += vcl::fsBold;
            if (chosen.italic())
                styles += vcl::fsItalic;
            aFont.setStyle(styles);
            UpdatePicture();
        }
    };
    QObject::connect(m_labelFontButton, &QPushButton::clicked, m_labelFontButton, [this, chooseFont] { vcl::guarded([&] { chooseFont(m_bitmap.LabelFont); }); });
    QObject::connect(m_fieldFontButton, &QPushButton::clicked, m_fieldFontButton, [this, chooseFont] { vcl::guarded([&] { chooseFont(m_bitmap.FieldFont); }); });
    SetCaptions(0);
    m_style->setCurrentIndex(0);
    // Filling the empty combo box has already made entry 0 current, so setting it again sends no
    // signal and the first picture has to be drawn here.
    UpdatePicture();
}

// The first option stands for both kinds, so it counts as a yes here and in CreateFields.
bool TppAutoLayoutManager::CreateLabels() const { return m_all->isChecked() || m_labels->isChecked(); }
bool TppAutoLayoutManager::CreateFields() const { return m_all->isChecked() || m_fields->isChecked(); }
bool TppAutoLayoutManager::LabelGrid() const { return m_labelGrid->isChecked(); }
bool TppAutoLayoutManager::FieldGrid() const { return m_fieldGrid->isChecked(); }
bool TppAutoLayoutManager::IsTabular() const { return m_style->currentIndex() == 0; }

void TppAutoLayoutManager::SetCreateLabels(bool aValue)
{
    // The other half is read before the choice changes, so that it is kept where possible. One
    // option is always checked, so "neither" cannot be shown: switching labels off selects fields
    // only, whatever was set before.
    const bool fields = CreateFields();
    (!aValue ? m_fields : !fields ? m_labels : m_all)->setChecked(true);
}

void TppAutoLayoutManager::SetCreateFields(bool aValue)
{
    const bool labels = CreateLabels();
    (!aValue ? m_labels : !labels ? m_fields : m_all)->setChecked(true);
}

void TppAutoLayoutManager::SetLabelGrid(bool aValue) { m_labelGrid->setChecked(aValue); }
void TppAutoLayoutManager::SetFieldGrid(bool aValue) { m_fieldGrid->setChecked(aValue); }
// This and the next setter only store the font. The picture shows it after the next UpdatePicture.
void TppAutoLayoutManager::SetLabelFont(const vcl::Font &aFont) { m_bitmap.LabelFont.assign(const_cast<vcl::Font *>(&aFont)); }
void TppAutoLayoutManager::SetFieldFont(const vcl::Font &aFont) { m_bitmap.FieldFont.assign(const_cast<vcl::Font *>(&aFont)); }
// The stored type and the combo index run in opposite directions: type 1, tabular, is entry 0, and
// type 0, vertical, is entry 1.
void TppAutoLayoutManager::SetLayoutType(int aValue) { m_style->setCurrentIndex(aValue == 1 ? 0 : 1); }

void TppAutoLayoutManager::SetCaptions(int)
{
    // The language index passed in is not used; the texts are what ppLoadStr returns at this
    // moment. Changing the texts leaves the current entry alone, so no redraw follows.
    m_createHeading->setText(ppLoadStr(633));
    m_styleHeading->setText(ppLoadStr(634));
    m_style->setItemText(0, ppLoadStr(624));
    m_style->setItemText(1, ppLoadStr(626));
    m_all->setText(ppLoadStr(3));
    m_labels->setText(ppLoadStr(636));
    m_fields->setText(ppLoadStr(637));
    m_labelGrid->setText(ppLoadStr(635));
    m_fieldGrid->setText(ppLoadStr(635));
    m_labelFontLink->setText(ppLoadStr(168));
    m_fieldFontLink->setText(ppLoadStr(168));
    m_createHeading->adjustSize();
    m_styleHeading->adjustSize();
}

void TppAutoLayoutManager::UpdateControls()
{
    const bool labels = CreateLabels(), fields = CreateFields();
    // A grid box that is disabled keeps its tick, which returns when its half is switched on
    // again. Draw and DropFields look at a grid setting only when its half is being made.
    m_labelFontLink->setEnabled(labels);
    m_labelFontButton->setEnabled(labels);
    m_labelGrid->setEnabled(labels);
    m_fieldFontLink->setEnabled(fields);
    m_fieldFontButton->setEnabled(fields);
    m_fieldGrid->setEnabled(fields);
    UpdatePicture();
}

void TppAutoLayoutManager::UpdatePicture()
{
    // The fonts are not copied here because they live in m_bitmap already. OnChange comes last,
    // when all values and the picture agree.
    m_bitmap.CreateLabels = CreateLabels();
    m_bitmap.CreateFields = CreateFields();
    m_bitmap.LabelGrid = LabelGrid();
    m_bitmap.FieldGrid = FieldGrid();
    m_bitmap.Tabular = IsTabular();
    m_picture = m_bitmap.Draw();
    m_pictureLabel->setPixmap(QPixmap::fromImage(m_picture));
    if (OnChange)
        OnChange();
}

// ---- Data page ------------------------------------------------------------------------------------------

TppDataExplorer::TppDataExplorer(QWidget *aParent) : TppCustomReportExplorer(aParent, true)
{
    m_treeCaption->hide();
    m_treeView->SetShowRoot(true);
    // The tree gets 71 pixels and the list the rest, at least 100. The parent must have its size
    // by now: the window sets its page to 280 high, which leaves 209 for the list.
    m_splitter->setSizes({71, std::max(100, aParent->height() - 71)});
    m_listView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_listView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    SetTreeBuilder(std::make_unique<TppDataTreeBuilder>());
    SetListBuilder(std::make_unique<TppFieldListBuilder>());
    m_listView->SetCustomSort(true);
    QObject::connect(m_listView, &QTreeWidget::itemSelectionChanged, m_listView, [this] { vcl::guarded([&] { selectionChanged(); }); });
    // The selection order holds plain item pointers, so it is emptied before a new build replaces
    // the items.
    m_listView->OnBuildStart = [this](QObject *) { m_selectionOrder.clear(); };
    // The mouse events of an item view arrive at its viewport, so a filter on the view itself
    // would miss them.
    m_listView->viewport()->installEventFilter(this);
}

QMimeData *ppCreateFieldDragData(const QList<TppField *> &aFields)
{
    // The data is UTF-8 text with one entry per line: first the pipeline's user name, then the
    // field names, for instance Customers, Company, City. The pipeline is taken from the first
    // usable field only, and fields that are null or not selectable are left out.
    QStringList lines;
    for (TppField *field : aFields) {
        if (!field || !field->Selectable())
            continue;
        if (lines.isEmpty())
            lines.append(field->DataPipeline() ? field->DataPipeline()->GetUserName() : QString());
        lines.append(field->FieldName());
    }
    // Nullptr tells the caller that there is nothing to drag. Otherwise the new object belongs to
    // the caller, who normally hands it to a QDrag.
    if (lines.isEmpty())
        return nullptr;
    auto *data = new QMimeData;
    data->setData(QString::fromLatin1(kppDataTreeMimeType), lines.join(QLatin1Char('\n')).toUtf8());
    return data;
}

bool TppDataExplorer::eventFilter(QObject *aWatched, QEvent *aEvent)
{
    if (aWatched != m_listView->viewport())
        return QObject::eventFilter(aWatched, aEvent);
    const QEvent::Type type = aEvent->type();
    if (type == QEvent::MouseButtonPress) {
        auto *mouse = static_cast<QMouseEvent *>(aEvent);
        // Only the left button prepares a drag. The filter still returns false, so the list
        // handles the press and updates its selection as usual.
        m_pressed = mouse->button() == Qt::LeftButton;
        m_pressPoint = mouse->position().toPoint();
    } else if (type == QEvent::MouseButtonRelease) {
        m_pressed = false;
    } else if (type == QEvent::MouseMove && m_pressed) {
        auto *mouse = static_cast<QMouseEvent *>(aEvent);
        // The drag starts once the mouse has moved 5 pixels with a field selected.
        if ((mouse->position().toPoint() - m_pressPoint).manhattanLength() < 5 || m_listView->selectedItems().isEmpty())
            return false;
        // Cleared before the drag begins, because exec runs its own event loop and the release of
        // the button may never reach this filter. Otherwise the next move could start a second
        // drag.
        m_pressed = false;
        bool started = false;
        vcl::guarded([&] {
            QMimeData *data = ppCreateFieldDragData(GetSelectedFields());
            if (!data)
                return;
            // The drag takes over the mime data, and Qt deletes the drag object itself once it is
            // done, so neither is deleted here.
            auto *drag = new QDrag(m_listView);
            drag->setMimeData(data);
            // Set before exec, so the move counts as handled however the drag ends. When there was
            // nothing to drag it stays false and the list gets the event.
            started = true;
            drag->exec(Qt::CopyAction);
        });
        return started;
    }
    return false;
}

void TppDataExplorer::selectionChanged()
{
    const QList<QTreeWidgetItem *> selected = m_listView->selectedItems();
    // Removing deselected items first and appending new ones afterwards keeps the order in which
    // the user chose. Clicking A, C and then B gives A, C, B, and taking C away and adding it
    // again gives A, B, C.
    m_selectionOrder.removeIf([&](QTreeWidgetItem *aItem) { return !selected.contains(aItem); });
    // Items newly selected join at the end, in the view's order when several join at once.
    for (int i = 0; i < m_listView->topLevelItemCount(); ++i)
        if (QTreeWidgetItem *item = m_listView->topLevelItem(i); item->isSelected() && !m_selectionOrder.contains(item))
            m_selectionOrder.append(item);
}

QList<TppField *> TppDataExplorer::GetSelectedFields() const
{
    // The result follows the order of selection, not that of the list, and so decides the order of
    // the dropped columns or rows. Rows whose object is not a field are passed over.
    QList<TppField *> fields;
    for (QTreeWidgetItem *item : m_selectionOrder)
        if (item->isSelected())
            if (auto *field = dynamic_cast<TppField *>(TppReportListView::ItemObject(item)))
                fields.append(field);
    return fields;
}

// ---- the window ------------------------------------------------------------------------------------------

TppDataTreeWindow::TppDataTreeWindow(QWidget *aParent) : TppToolWindow(aParent), Factory(ppMakeFieldComponentFactory())
{
    setObjectName(QStringLiteral("DataTree"));
    LabelFont.setName(QStringLiteral("Arial"));
    LabelFont.setSize(10);
    LabelFont.setStyle({vcl::fsBold});
    // The field font begins as a copy of the label font and then loses the bold style, so the
    // label font has to be complete first.
    FieldFont.assign(&LabelFont);
    FieldFont.setStyle({});
    m_pages = new QTabWidget(this);
    m_pages->setTabPosition(QTabWidget::South);
    auto *dataPage = new QWidget;
    // Sized before the explorer is created, since the explorer divides its splitter by the height
    // of this page.
    dataPage->resize(180, 280);
    m_layoutPage = new QWidget;
    // Never less than the Layout page's controls need: the window's title takes its height from
    // the page where the window system has Qt draw it inside the window (X11).
    m_layoutPage->setMinimumSize(TppAutoLayoutManager::kPageExtent);
    // One face colour under the controls, so that those that cover a line show no patch.
    m_layoutPage->setAutoFillBackground(true);
    m_pages->addTab(dataPage, QString());
    m_pages->addTab(m_layoutPage, QString());
    setWidget(m_pages);
    m_explorer = std::make_unique<TppDataExplorer>(dataPage);
    m_explorer->OnHelp = [this](QObject *, QString &aFile, QString &aKey, bool &aCall) { DoHelp(aFile, aKey, aCall); };
    auto *menu = new QMenu(this);
    m_refreshItem = menu->addAction(QString(), this, [this] { vcl::guarded([&] { Refresh(); }); });
    m_refreshItem->setObjectName(QStringLiteral("mniRefresh"));
    // Both views share one menu. The position arrives in the coordinates of the view that was
    // clicked, so it is mapped through that same view.
    for (QWidget *view : {static_cast<QWidget *>(m_explorer->TreeView()), static_cast<QWidget *>(m_explorer->ListView())}) {
        view->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(view, &QWidget::customContextMenuRequested, menu, [menu, view](const QPoint &aPos) {
            vcl::guarded([&] { menu->popup(view->mapToGlobal(aPos)); });
        });
    }
    // The Layout page stays empty until it is first opened; only then are its controls built.
    connect(m_pages, &QTabWidget::currentChanged, this, [this](int aIndex) {
        vcl::guarded([&] {
            if (aIndex == 1)
                EnsureLayoutPage();
        });
    });
    resize(180, 305);
    // Comes last because it sets texts on the tabs, the explorer and the menu item, which must all
    // exist.
    SetLanguageIndex(0);
}

TppDataTreeWindow::~TppDataTreeWindow()
{
    // Both helpers work on widgets inside the pages, so they are released before the base class
    // destroys the pages.
    m_layout.reset();
    m_explorer.reset();
}

void TppDataTreeWindow::EnsureLayoutPage()
{
    // Later visits to the page find it built and keep its state.
    if (m_layout)
        return;
    m_layout = std::make_unique<TppAutoLayoutManager>(m_layoutPage);
    m_layout->SetCaptions(LanguageIndex());
    // From here the window's settings go to the controls. The type goes through the combo box,
    // whose signal may redraw the picture while the rest is not yet set.
    m_layout->SetLabelFont(LabelFont);
    m_layout->SetFieldFont(FieldFont);
    m_layout->SetLayoutType(LayoutType);
    m_layout->SetCreateLabels(CreateLabels);
    m_layout->SetCreateFields(CreateFields);
    m_layout->SetLabelGrid(LabelGrid);
    m_layout->SetFieldGrid(FieldGrid);
    // Setting the options by code sends no clicked signal, so the controls are enabled and the
    // picture drawn here.
    m_layout->UpdateControls();
    // Connected only after the controls are filled. If it were set earlier, the redraw caused by
    // SetLayoutType would copy the page's initial choice of both labels and fields over the
    // window's own values before they had been passed on.
    m_layout->OnChange = [this] {
        LabelFont.assign(const_cast<vcl::Font *>(&m_layout->LabelFont()));
        FieldFont.assign(const_cast<vcl::Font *>(&m_layout->FieldFont()));
        LayoutType = m_layout->IsTabular() ? 1 : 0;
        CreateLabels = m_layout->CreateLabels();
        CreateFields = m_layout->CreateFields();
        LabelGrid = m_layout->LabelGrid();
        FieldGrid = m_layout->FieldGrid();
    };
}

void TppDataTreeWindow::SetLanguageIndex(int aIndex)
{
    TppToolWindow::SetLanguageIndex(aIndex);
    setWindowTitle(ppLoadStr(639));
    m_pages->setTabText(0, ppLoadStr(141));
    m_pages->setTabText(1, ppLoadStr(612));
    m_explorer->SetListCaption(ppLoadStr(116));
    m_refreshItem->setText(ppLoadStr(638));
    // Before its first opening the page has no captions to change; EnsureLayoutPage passes the
    // language on when it builds the page.
    if (m_layout)
        m_layout->SetCaptions(aIndex);
}

namespace {
const QString kAutoLayout = QStringLiteral("AutoLayout");
}

void TppDataTreeWindow::LoadSettings(TppIniStorage *aStorage)
{
    if (!aStorage)
        return;
    // Fills only the window's own fields, which EnsureLayoutPage copies to the controls when it
    // builds them. Settings are therefore to be loaded before the Layout page is first opened.
    // Without stored values the result is vertical, with labels and fields and no grids.
    ppLoadFont(*aStorage, kAutoLayout, QStringLiteral("LabelFont"), LabelFont);
    ppLoadFont(*aStorage, kAutoLayout, QStringLiteral("FieldFont"), FieldFont);
    LayoutType = aStorage->ReadInteger(kAutoLayout, QStringLiteral("LayoutType"), 0);
    CreateLabels = aStorage->ReadBool(kAutoLayout, QStringLiteral("CreateLabels"), true);
    CreateFields = aStorage->ReadBool(kAutoLayout, QStringLiteral("CreateFields"), true);
    LabelGrid = aStorage->ReadBool(kAutoLayout, QStringLiteral("LabelGrid"), false);
    FieldGrid = aStorage->ReadBool(kAutoLayout, QStringLiteral("FieldGrid"), false);
}

void TppDataTreeWindow::SaveSettings(TppIniStorage *aStorage)
{
    if (!aStorage)
        return;
    // Section and key names must match those in LoadSettings, or a value would fall back to its
    // default at the next start.
    ppSaveFont(*aStorage, kAutoLayout, QStringLiteral("LabelFont"), LabelFont);
    ppSaveFont(*aStorage, kAutoLayout, QStringLiteral("FieldFont"), FieldFont);
    aStorage->WriteInteger(kAutoLayout, QStringLiteral("LayoutType"), LayoutType);
    aStorage->WriteBool(kAutoLayout, QStringLiteral("CreateLabels"), CreateLabels);
    aStorage->WriteBool(kAutoLayout, QStringLiteral("CreateFields"), CreateFields);
    aStorage->WriteBool(kAutoLayout, QStringLiteral("LabelGrid"), LabelGrid);
    aStorage->WriteBool(kAutoLayout, QStringLiteral("FieldGrid"), FieldGrid);
}

void TppDataTreeWindow::SetReport(TppCustomReport *aReport)
{
    m_report = aReport;
    m_explorer->SetReport(aReport);
}

void TppDataTreeWindow::Refresh()
{
    // The list is detached before the tree is rebuilt, so that it does not go on showing an object
    // from the old tree. If the new tree is empty, the list stays empty.
    m_explorer->ListView()->SetListObject(nullptr);
    TppReportTreeView *tree = m_explorer->TreeView();
    tree->Rebuild();
    if (tree->topLevelItemCount() > 0) {
        tree->setCurrentItem(tree->topLevelItem(0));
        m_explorer->ListView()->SetListObject(tree->GetSelectedObject());
    }
}

void TppDataTreeWindow::showEvent(QShowEvent *aEvent)
{
    TppToolWindow::showEvent(aEvent);
    // The data is read again at every showing, so changes made while the window was hidden appear
    // then.
    vcl::guarded([&] { Refresh(); });
}

void TppDataTreeWindow::DropFields(TppBand *aBand, int aX, int aY, QList<TppComponent *> &aList)
{
    // Works in three steps: create the components and note their sizes as boxes, let the layout
    // arrange the boxes, then carry the results back to the components. The layout itself never
    // touches a component.
    const QList<TppField *> fields = GetSelectedFields();
    if (!aBand || fields.isEmpty() || (!CreateLabels && !CreateFields))
        return;
    std::unique_ptr<TppAutoLayout> layout;
    if (LayoutType != 0)
        layout = std::make_unique<TppAutoLayoutTabular>();
    else
        layout = std::make_unique<TppAutoLayoutVertical>();
    layout->DropPoint = QPoint(aX, aY);
    // The window's own report comes first, then the one the band belongs to. If neither exists,
    // the callbacks below answer with size 0 and no next band.
    TppCustomReport *report = m_report ? m_report : dynamic_cast<TppCustomReport *>(aBand->Report());
    auto bandAt = [report](int aIndex) { return report ? report->Bands(aIndex) : nullptr; };
    int bandIndex = 0;
    // Boxes name their band by its index in the report, so the index of the target band has to be
    // found first.
    while (report && bandIndex < report->BandCount() && report->Bands(bandIndex) != aBand)
        ++bandIndex;
    layout->BandHeight = [bandAt](int i) { return bandAt(i) ? bandAt(i)->spHeight() : 0; };
    layout->BandWidth = [bandAt](int i) { return bandAt(i) ? bandAt(i)->spWidth() : 0; };
    // In a report with three bands, 0 leads to 1, 1 to 2, and 2 to -1, which keeps the fields in
    // the labels' band.
    layout->NextBand = [report](int i) { return report && i + 1 < report->BandCount() ? i + 1 : -1; };

    QList<TppComponent *> labels, labelGrids, dataComponents, fieldGrids;
    // Takes a new component into the drop and reports whether it stayed. One that was not created
    // or was refused leaves no trace in any list.
    auto accept = [&](TppComponent *aComponent, QList<TppComponent *> &aKind, QList<TppLayoutBox> &aBoxes) {
        if (!aComponent)
            return false;
        // Dropped components pass the application's validation as palette creation does.
        if (OnValidateComponent && !OnValidateComponent(aComponent)) {
            aComponent->free();
            return false;
        }
        // The component and its box are added together, so the same index finds both when the
        // layout is applied.
        aKind.append(aComponent);
        aList.append(aComponent);
        TppLayoutBox box;
        box.Band = bandIndex;
        box.Bounds = QRect(aComponent->spLeft(), aComponent->spTop(), aComponent->spWidth(), aComponent->spHeight());
        // A VCL font height may be negative, while the layout needs the plain size.
        box.FontHeight = aComponent->Font() ? std::abs(aComponent->Font()->height()) : 0;
        aBoxes.append(box);
        return true;
    };
    for (TppField *field : fields) {
        if (CreateLabels) {
            TppComponent *label = Factory->CreateFieldLabel(report, aBand, field, &LabelFont);
            // A grid is made only for a label that was accepted; the shape then passes the same
            // validation itself.
            if (accept(label, labels, layout->Labels) && LabelGrid)
                accept(Factory->CreateGridShape(report, label), labelGrids, layout->LabelGrids);
        }
        if (CreateFields) {
            TppComponent *data = Factory->CreateDataComponent(report, aBand, field, &FieldFont);
            if (accept(data, dataComponents, layout->Fields) && FieldGrid)
                accept(Factory->CreateGridShape(report, data), fieldGrids, layout->FieldGrids);
        }
    }
    // A refused component leaves its row uneven; arrange only complete grids.
    if (layout->LabelGrids.size() != layout->Labels.size())
        layout->LabelGrids.clear();
    // The components stay in their own list, so it can now be longer than the list of boxes. This
    // is why apply checks both lengths and leaves shapes without a box where they were created.
    if (layout->FieldGrids.size() != layout->Fields.size())
        layout->FieldGrids.clear();
    layout->Layout();
    auto apply = [&](const QList<TppComponent *> &aComponents, const QList<TppLayoutBox> &aBoxes) {
        for (int i = 0; i < aComponents.size() && i < aBoxes.size(); ++i) {
            TppComponent *c = aComponents[i];
            const TppLayoutBox &box = aBoxes[i];
            // This is where fields sent to the next band by the tabular layout really change
            // bands. An index that leads to no band leaves the component where it is.
            if (TppBand *band = bandAt(box.Band); band && band != c->Band())
                c->SetBand(band);
            if (box.ToBack)
                c->SendToBack();
            if (box.LeftAligned)
                c->SetTextAlignment(taLeftJustified);
            c->SetspLeft(box.Bounds.left());
            c->SetspTop(box.Bounds.top());
            c->SetspWidth(box.Bounds.width());
            // A grid that fills its band follows the band's height instead of receiving a fixed
            // one, so the height in its box is not used.
            if (box.ParentHeight)
                c->SetParentHeight(true);
            else
                c->SetspHeight(box.Bounds.height());
        }
    };
    apply(labels, layout->Labels);
    apply(labelGrids, layout->LabelGrids);
    apply(dataComponents, layout->Fields);
    apply(fieldGrids, layout->FieldGrids);
}

// The window belongs to the parent given. Without a parent, the caller has to delete it.
TppToolWindow *ppCreateDataTreeWindow(QWidget *aParent) { return new TppDataTreeWindow(aParent); }
