// components/ppCtrls_Image.cpp
// Images: the picture and how it fills its box, the static image with its picture dialog, the DB
// image that reads a field in a registered graphic format, and that format list.
#include "components/ppCtrls_Graphic.h"

#include "core/ppComm.h"
#include "core/ppDB.h"
#include "core/ppEngine.h"
#include "core/ppPopupMenus.h"
#include <QAction>
#include "core/ppRTTI.h"
#include "core/ppReport.h"
#include "core/ppUtils.h"
#include "core/ppUtils_Units.h"
#include "output/ppDrwCmd.h"
#include "platform/vcl/Canvas.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Exceptions.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/Streams.h"
#include "platform/vcl/TypInfo.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <algorithm>

// Holds the pictures of report images, fits them into their box and hands them to the draw
// command. A static image gets its picture from the template or a file; a data image loads it
// again on each GetPicture, from an event handler if there is one and otherwise from its field.
// Changes to the picture object arrive through onChange in the virtual PictureChanged, which the
// data image cuts down to a repaint. The format list is shared by the whole program: it decides
// which class decodes a field and supplies the GraphicType menu.
VCL_DEFINE_CLASS(TppCustomImage)
VCL_DEFINE_CLASS(TppImage)
VCL_DEFINE_CLASS(TppDBImage)

namespace {

constexpr int kInvalidImageText = 290;

// The class pointer is not owned and has to stay valid as long as the list, which lives until the
// program ends.
struct FormatEntry
{
    QString name;
    const vcl::ClassInfo *graphicClass;
};

/// Sorted by name, case ignored.
QList<FormatEntry> &formats()
{
    // Built once, on the first call; Register and Unregister then change this same list. A graphic
    // class that appears later does not join by itself.
    static QList<FormatEntry> list = [] {
        QList<FormatEntry> l{{QStringLiteral("Bitmap"), &vcl::Bitmap::staticClassInfo()},
                             {QStringLiteral("Icon"), &vcl::Icon::staticClassInfo()},
                             {QStringLiteral("MetaFile"), &vcl::Metafile::staticClassInfo()}};
        // GIF and JPEG join only when graphic classes of those names exist.
        for (const char *name : {"GIF", "JPEG"}) {
            const vcl::ClassInfo *cls =
                vcl::ClassRegistry::getClass(QStringLiteral("T%1Image").arg(QLatin1String(name)));
            // Skips a name without a class, and a class that is not a graphic, which readField
            // could not use.
            if (cls && cls->inheritsFrom(vcl::Graphic::staticClassInfo()))
                l.append({QLatin1String(name), cls});
        }
        // Register finds its insertion point by binary search with the same comparison, so the
        // list has to be in this order from the start.
        std::sort(l.begin(), l.end(), [](const FormatEntry &a, const FormatEntry &b) {
            return a.name.compare(b.name, Qt::CaseInsensitive) < 0;
        });
        return l;
    }();
    return list;
}

int indexOfFormat(const QString &aName)
{
    const QList<FormatEntry> &list = formats();
    for (int i = 0; i < list.size(); ++i)
        if (list.at(i).name.compare(aName, Qt::CaseInsensitive) == 0)
            return i;
    // Callers test for a negative index before they touch the list.
    return -1;
}

int imagePixelsToMM(int aValue, TppAxis aAxis) { return ppUnitsToMMThousandths(utScreenPixels, aAxis, nullptr, float(aValue)); }

/// Some databases keep pictures behind an eight-byte header of their own (count 1, type 0x0100,
/// the size of what follows); the picture starts after it.
QByteArray withoutBlobHeader(const QByteArray &aBytes)
{
    if (aBytes.size() < 8)
        return aBytes;
    const auto *b = reinterpret_cast<const uchar *>(aBytes.constData());
    // The size is stored with its lowest byte first: E8 03 00 00 reads as 1000.
    const quint32 size = quint32(b[4]) | quint32(b[5]) << 8 | quint32(b[6]) << 16 | quint32(b[7]) << 24;
    // All the marks have to match, the size included, so that ordinary picture data is not cut. A
    // field of 1008 bytes whose header says 1000 loses its first 8; any mismatch returns the bytes
    // unchanged.
    if (b[0] == 1 && b[1] == 0 && b[2] == 0 && b[3] == 1 && qint64(size) == aBytes.size() - 8)
        return aBytes.mid(8);
    return aBytes;
}

/// The bytes of a picture in a format Qt reads besides the stored ones (PNG, JPEG, GIF ...), as a
/// bitmap; null when they are none. Qt's reader refuses images beyond its allocation limit.
vcl::Bitmap *qtPictureAsBitmap(const QByteArray &aBytes)
{
    QBuffer buffer;
    buffer.setData(aBytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The reader is given neither a file name nor a format, so it judges by the bytes alone.
    if (!reader.canRead())
        return nullptr;
    QImage image = reader.read();
    // Data with a recognisable start can still fail to decode, for example when it is cut short.
    if (image.isNull())
        return nullptr;
    // A picture that is partly see-through is laid on white: the bitmap keeps no alpha, and a
    // plain conversion would leave those parts the colour they happen to hide (mostly black).
    // White is what a transparent image lets the band show through, in the designer and in print.
    QImage flat(image.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    {
        // The block ends the painter before the image is handed on; an image should not be used
        // elsewhere while a painter is active on it.
        QPainter painter(&flat);
        painter.drawImage(0, 0, image);
    }
    // The caller owns the new bitmap and has to free it.
    auto *bitmap = vcl::make<vcl::Bitmap>();
    bitmap->setImage(flat);
    return bitmap;
}

} // namespace

// ---- the graphic formats ----------------------------------------------------------------------------------

int TppGraphicFormats::Count() { return int(formats().size()); }

// aIndex has to lie between 0 and Count() - 1; QList::at does not tolerate anything else.
QString TppGraphicFormats::Name(int aIndex) { return formats().at(aIndex).name; }

const vcl::ClassInfo *TppGraphicFormats::GraphicClass(int aIndex) { return formats().at(aIndex).graphicClass; }

const vcl::ClassInfo *TppGraphicFormats::Find(const QString &aName)
{
    const int index = indexOfFormat(aName);
    return index < 0 ? nullptr : formats().at(index).graphicClass;
}

void TppGraphicFormats::Register(const QString &aName, const vcl::ClassInfo *aClass)
{
    const int index = indexOfFormat(aName);
    if (index >= 0) {
        // The entry keeps its place and the spelling it was first registered with.
        formats()[index].graphicClass = aClass;
        return;
    }
    QList<FormatEntry> &list = formats();
    // A new name goes before the first entry that is not smaller, so JPEG would land between Icon
    // and MetaFile. The indexes of later entries move up by one, which matters to menus that were
    // built by index.
    auto at = std::lower_bound(list.begin(), list.end(), aName, [](const FormatEntry &e, const QString &n) {
        return e.name.compare(n, Qt::CaseInsensitive) < 0;
    });
    list.insert(at, {aName, aClass});
}

void TppGraphicFormats::Unregister(const QString &aName)
{
    const int index = indexOfFormat(aName);
    // An unknown name is ignored. A data image still set to a removed format finds no class in
    // readField and stays empty.
    if (index >= 0)
        formats().removeAt(index);
}

QRect ppDesignPictureRect(QSize aBox, QSize aPicture, bool aStretch, bool aMaintainAspectRatio, bool aCenter)
{
    const int w = aBox.width();
    const int h = aBox.height();
    if (aStretch && aMaintainAspectRatio) {
        const double scale = ppGetFitScale(aPicture.width(), aPicture.height(), w, h);
        // Fractions of a pixel are cut off. A 200 by 100 picture at a scale of 0.5 becomes 100 by
        // 50, and centred in a box of 100 by 100 it starts at row 25.
        const int width = int(aPicture.width() * scale);
        const int height = int(aPicture.height() * scale);
        const int left = aCenter ? (w - width) / 2 : 0;
        const int top = aCenter ? (h - height) / 2 : 0;
        return QRect(left, top, width, height);
    }
    // From here on the aspect setting has no effect: it counts only together with aStretch.
    if (aStretch)
        return QRect(0, 0, w, h);
    // A picture larger than the box gets a negative offset, so both sides overhang: 200 pixels in
    // a box of 100 start at -50.
    if (aCenter)
        return QRect((w - aPicture.width()) / 2, (h - aPicture.height()) / 2, aPicture.width(), aPicture.height());
    return QRect(0, 0, aPicture.width(), aPicture.height());
}

// ---- TppCustomImage -------------------------------------------------------------------------------------

void TppCustomImage::create(vcl::Component *aOwner)
{
    inherited::create(aOwner);
    ApplyClassRow(QStringLiteral("TppCustomImage"));
    storeBounds(mmLeft(), mmTop(), imagePixelsToMM(50, axHorizontal), imagePixelsToMM(50, axVertical));
    // Made after the inherited part and the class row, so setters called from those find no
    // picture yet; SetTransparent and PictureChanged test for that.
    m_picture = vcl::make<vcl::Picture>();
    // Any change inside the picture ends up in PictureChanged of the actual class, which for a
    // TppDBImage is the shorter override.
    m_picture->onChange.bind([this](vcl::Object *) { PictureChanged(); });
}

void TppCustomImage::destroy()
{
    vcl::freeAndNil(m_picture);
    inherited::destroy();
}

vcl::Picture *TppCustomImage::GetPicture() { return m_picture; }

void TppCustomImage::SetPicture(vcl::Picture *aPicture)
{
    // Handing in the component's own picture skips the copy but still reports a change, for
    // callers that edited it in place.
    if (aPicture != m_picture)
        m_picture->assign(aPicture);
    PictureChanged();
}

void TppCustomImage::SetCenter(bool aValue)
{
    if (aValue == m_center)
        return;
    m_center = aValue;
    // During page generation this also raises the change count, so a changed setting gives the
    // image a new name just as a changed picture does.
    PictureChanged();
    PropertyChange();
}

void TppCustomImage::SetMaintainAspectRatio(bool aValue)
{
    if (aValue == m_maintainAspectRatio)
        return;
    m_maintainAspectRatio = aValue;
    PictureChanged();
    PropertyChange();
}

void TppCustomImage::SetStretch(bool aValue)
{
    m_stretch = aValue;
    PictureChanged();
    PropertyChange();
}

void TppCustomImage::SetDirectDraw(bool aValue)
{
    m_directDraw = aValue;
    PictureChanged();
    PropertyChange();
}

void TppCustomImage::SetTransparent(bool aValue)
{
    inherited::SetTransparent(aValue);
    // The picture may not exist yet when the base sets this property during create.
    if (m_picture)
        PictureChanged();
    PropertyChange();
}

void TppCustomImage::PictureChanged()
{
    // While a template is loading, the box keeps its stored size and nothing is reported as an
    // edit.
    if (isReadingOrLoading())
        return;
    // One picture pixel becomes one screen pixel. An empty picture has no size and leaves the box
    // as it is.
    if (AutoSize() && m_picture && m_picture->width() > 0 && m_picture->height() > 0)
        SetspBounds(spLeft(), spTop(), m_picture->width(), m_picture->height());
    InvalidateDesignControl();
    PropertyChange();
    // All three conditions are needed, so edits in the designer leave the name in the draw command
    // alone.
    if (Band() && IsReportPrinting() && IsGeneratingNewPage())
        ++m_changeCount;
}

void TppCustomImage::Init()
{
    inherited::Init();
    // Names start from 0 again, so a repeated run gives the same sequence of image names.
    m_changeCount = 0;
}

void TppCustomImage::ConvertVersion(int aVersion)
{
    inherited::ConvertVersion(aVersion);
    // Templates up to version 4200 get DirectDraw from the kind of picture: on for a metafile, off
    // for anything else. The field is written directly, without PictureChanged, and an empty
    // picture leaves the setting alone.
    if (aVersion <= 4200 && m_picture && !m_picture->isEmpty())
        m_directDraw = m_picture->graphicClass() == QLatin1String("TMetafile");
}

QString TppCustomImage::GetCaption() const
{
    // A static image, or one with no field set, shows its user name; otherwise the field's alias
    // is used, or the bare field name when there is no pipeline.
    if (!IsDataAware() || DataField().isEmpty())
        return GetUserName();
    TppDataPipeline *pipeline = DataPipeline();
    return pipeline ? pipeline->GetFieldAliasForName(DataField()) : DataField();
}

void TppCustomImage::PropertiesToDrawCommand(TppDrawCommand *aDrawCommand)
{
    inherited::PropertiesToDrawCommand(aDrawCommand);
    auto *command = dynamic_cast<TppDrawImage *>(aDrawCommand);
    if (!command)
        return;
    command->setLeft(PrintLeft());
    command->setTop(PrintTop());
    command->setHeight(PrintBottom() - PrintTop());
    command->setWidth(PrintRight() - PrintLeft());
    command->setStretch(m_stretch);
    command->setCenter(m_center);
    command->setMaintainAspectRatio(m_maintainAspectRatio);
    command->setDirectDraw(m_directDraw);
    // The image name below is built on the component name, so an unnamed component is named first.
    // The class name without its first letter gets the lowest free number within the owner:
    // ppImage1, or ppImage2 if that is taken. Without an owner the name stays empty.
    if (name().isEmpty()) {
        if (vcl::Component *o = owner()) {
            QString newName;
            for (int i = 1;; ++i) {
                newName = className().mid(1) + QString::number(i);
                if (!o->findComponent(newName))
                    break;
            }
            setName(newName);
        }
    }
    // An image named Logo is sent as Logo0, and as Logo1 after one counted change.
    command->setImageName(name() + QString::number(m_changeCount));
    // GetPicture is virtual: a data image loads the current record's picture at this point.
    command->SetPicture(GetPicture());
    command->setTransparent(Transparent());
}

void TppCustomImage::PaintDesignControl(vcl::Canvas &aCanvas)
{
    const int w = spWidth();
    const int h = spHeight();
    vcl::Picture *picture = GetPicture();
    vcl::Graphic *graphic = picture ? picture->graphic() : nullptr;
    // With nothing to show, a placeholder is drawn instead: background, outline and the caption in
    // brackets, centred in the box.
    if (!graphic || graphic->empty()) {
        if (!Transparent()) {
            aCanvas.brush().color = Color();
            aCanvas.brush().style = vcl::bsSolid;
            aCanvas.fillRect(QRect(0, 0, w, h));
        }
        aCanvas.pen().color = vcl::clBlack;
        aCanvas.pen().width = 1;
        aCanvas.pen().style = DashedOutline() ? vcl::psDash : vcl::psSolid;
        aCanvas.brush().style = vcl::bsClear;
        aCanvas.rectangle(0, 0, w, h);
        // The canvas keeps its pen between calls, so the dashes are switched off again after the
        // outline.
        aCanvas.pen().style = vcl::psSolid;
        aCanvas.setFont(Font());
        const QString text = u'(' + GetCaption() + u')';
        aCanvas.textOut((w - aCanvas.textWidth(text)) / 2, (h - aCanvas.textHeight(text)) / 2, text);
        return;
    }
    const QRect target =
        ppDesignPictureRect(QSize(w, h), QSize(graphic->width(), graphic->height()), m_stretch, m_maintainAspectRatio, m_center);
    // Behind a real picture the button face colour is used, not the component's own Color as in
    // the placeholder.
    if (!Transparent()) {
        aCanvas.brush().color = vcl::clBtnFace;
        aCanvas.brush().style = vcl::bsSolid;
        aCanvas.fillRect(QRect(0, 0, w, h));
    }
    // One call serves every mode, because the target already has the size to draw; at its own size
    // the picture is simply scaled by one.
    aCanvas.stretchDraw(target, *graphic);
}

void TppCustomImage::CreatePopupMenu(TppPopupMenu *&aMenu)
{
    inherited::CreatePopupMenu(aMenu);
    aMenu->AddItem(30, QStringLiteral("Center"), 229);
    aMenu->AddItem(30, QStringLiteral("DirectDraw"), 681);
    aMenu->AddItem(30, QStringLiteral("MaintainAspectRatio"), 412);
    aMenu->AddItem(30, QStringLiteral("ReprintOnOverFlow"), 238);
    aMenu->AddItem(30, QStringLiteral("ShiftWithParent"), 240);
    aMenu->AddItem(30, QStringLiteral("Stretch"), 243);
    aMenu->AddItem(30, QStringLiteral("Transparent"), 246);
}

// ---- TppImage ---------------------------------------------------------------------------------------------------

namespace {
// Split from describeImageTail so that TppImage and TppDBImage can register their own properties
// in between.
template <class T>
void describeImage(vcl::ClassBuilder<T> &b)
{
    b.prop(QStringLiteral("AutoSize"), &TppPrintable::AutoSize, &TppPrintable::SetAutoSize).defaultValue(false);
    b.prop(QStringLiteral("Center"), &TppCustomImage::Center, &TppCustomImage::SetCenter).defaultValue(true);
    b.prop(QStringLiteral("DirectDraw"), &TppCustomImage::DirectDraw, &TppCustomImage::SetDirectDraw)
        .defaultValue(false);
    b.subObject(QStringLiteral("Font"), &TppPrintable::Font, &TppPrintable::SetFont);
    b.prop(QStringLiteral("MaintainAspectRatio"), &TppCustomImage::MaintainAspectRatio,
           &TppCustomImage::SetMaintainAspectRatio)
        .defaultValue(false);
    b.event(QStringLiteral("OnDrawCommandClick"), static_cast<TppDrawCommandEvent T::*>(&TppPrintable::OnDrawCommandClick));
    b.event(QStringLiteral("OnDrawCommandCreate"),
            static_cast<TppDrawCommandEvent T::*>(&TppPrintable::OnDrawCommandCreate));
}

template <class T>
void describeImageTail(vcl::ClassBuilder<T> &b)
{
    b.prop(QStringLiteral("ReprintOnOverFlow"), &TppPrintable::ReprintOnOverFlow, &TppPrintable::SetReprintOnOverFlow)
        .defaultValue(false);
    b.prop(QStringLiteral("ShiftWithParent"), &TppPrintable::ShiftWithParent, &TppPrintable::SetShiftWithParent)
        .defaultValue(false);
    b.prop(QStringLiteral("Stretch"), &TppCustomImage::Stretch, &TppCustomImage::SetStretch).defaultValue(false);
    b.prop(QStringLiteral("Transparent"), &TppPrintable::Transparent, &TppPrintable::SetTransparent).defaultValue(false);
    b.prop(QStringLiteral("Visible"), &TppPrintable::Visible, &TppPrintable::SetVisible).defaultValue(true);
    b.prop(QStringLiteral("Left"), &TppPrintable::Left, &TppPrintable::SetLeft).stored(false);
    b.prop(QStringLiteral("Top"), &TppPrintable::Top, &TppPrintable::SetTop).stored(false);
    b.prop(QStringLiteral("Width"), &TppPrintable::Width, &TppPrintable::SetWidth).stored(false);
    b.prop(QStringLiteral("Height"), &TppPrintable::Height, &TppPrintable::SetHeight).stored(false);
}
} // namespace

void TppImage::describe(vcl::ClassBuilder<TppImage> &b)
{
    describeImage(b);
    // Only the static image publishes its picture. TppDBImage leaves it out, so a picture read
    // from a field is not saved with the template.
    b.subObject(QStringLiteral("Picture"), &TppCustomImage::picture, &TppCustomImage::SetPicture);
    describeImageTail(b);
}

void TppImage::SetAutoSize(bool aValue)
{
    inherited::SetAutoSize(aValue);
    // Switching AutoSize on fits the box to the present picture at once, without waiting for the
    // next change.
    PictureChanged();
}

void TppImage::CreatePopupMenu(TppPopupMenu *&aMenu)
{
    inherited::CreatePopupMenu(aMenu);
    aMenu->AddItem(30, QStringLiteral("AutoSize"), 226);
    aMenu->AddItem(30, QStringLiteral("Picture"), 235);
}

void TppImage::UpdatePopupMenu(TppPopupMenu *aMenu)
{
    inherited::UpdatePopupMenu(aMenu);
    ppOnMenuClick<TppImage>(aMenu, QStringLiteral("Picture"), &TppImage::ShowPictureDialog);
}

void TppImage::ShowPictureDialog()
{
    // Without a report the menu command does nothing.
    if (!GetReport())
        return;
    vcl::OpenDialog dialog;
    dialog.filter = vcl::graphicFilter() + QStringLiteral("|PNG, JPEG, GIF (*.png;*.jpg;*.jpeg;*.gif)|*.png;*.jpg;*.jpeg;*.gif");
    if (!dialog.execute())
        return;
    // A file that cannot be read raises an exception here, so PropertyChange is reached only after
    // a successful load.
    LoadPictureFile(dialog.fileName);
    PropertyChange();
}

void TppImage::LoadPictureFile(const QString &aFileName)
{
    // The suffix comes without its dot and in lower case, so PHOTO.BMP matches bmp.
    const QString extension = QFileInfo(aFileName).suffix().toLower();
    for (const vcl::GraphicFormat &format : vcl::graphicFormats())
        if (format.extension == extension) {
            GetPicture()->loadFromFile(aFileName);
            return;
        }
    // Other formats Qt reads are kept as the bitmap they decode to, which every template reader
    // knows.
    QFile file(aFileName);
    if (!file.open(QIODevice::ReadOnly))
        throw vcl::EInvalidGraphic(QStringLiteral("Cannot open %1").arg(aFileName));
    // The contents decide here, not the extension, which appears only in the error message.
    vcl::Bitmap *bitmap = qtPictureAsBitmap(file.readAll());
    if (!bitmap)
        throw vcl::EInvalidGraphic(QStringLiteral("Unknown picture file extension (.%1)").arg(extension));
    GetPicture()->setGraphicObject(bitmap);
    // The bitmap is freed as soon as it is handed over, so this relies on the picture not keeping
    // the pointer.
    bitmap->free();
}

// ---- TppDBImage ---------------------------------------------------------------------------------------------

void TppDBImage::describe(vcl::ClassBuilder<TppDBImage> &b)
{
    b.prop(QStringLiteral("AutoDisplay"), &TppDBImage::AutoDisplay, &TppDBImage::SetAutoDisplay).defaultValue(true);
    describeImage(b);
    b.prop(QStringLiteral("DataField"), &TppPrintable::DataField, &TppDBImage::SetDataField);
    b.prop(QStringLiteral("DataPipeline"), &TppDBImage::dataPipeline, &TppDBImage::setDataPipeline);
    b.prop(QStringLiteral("GraphicType"), &TppDBImage::GraphicType, &TppDBImage::SetGraphicType);
    b.event(QStringLiteral("OnGetPicture"), &TppDBImage::OnGetPicture);
    b.prop(QStringLiteral("ParentDataPipeline"), &TppComponent::ParentDataPipeline,
           &TppComponent::SetParentDataPipeline)
        .defaultValue(true);
    describeImageTail(b);
}

void TppDBImage::create(vcl::Component *aOwner)
{
    inherited::create(aOwner);
    ApplyClassRow(QStringLiteral("TppDBImage"));
}

void TppDBImage::SetAutoDisplay(bool aValue)
{
    if (aValue == m_autoDisplay)
        return;
    m_autoDisplay = aValue;
    // Switching off does not reload: the present picture stays until the next LoadPicture clears
    // it.
    if (aValue)
        LoadPicture();
}

void TppDBImage::SetGraphicType(const QString &aValue)
{
    if (!TppGraphicFormats::Find(aValue))
        return;
    m_graphicType = aValue;
    // While loading, only the name is taken. DirectDraw is a published property of its own, and
    // setting it from the type here would override the value read from the template.
    if (isReadingOrLoading())
        return;
    SetDirectDraw(aValue == QLatin1String("MetaFile"));
    PropertyChange();
    LayoutChanged();
}

void TppDBImage::SetDataField(const QString &aValue)
{
    inherited::SetDataField(aValue);
    LoadPicture();
}

// Loads on every call, so the picture follows the current record. When a handler calls it during a
// load, LoadPicture returns at once and the handler gets the picture being filled.
vcl::Picture *TppDBImage::GetPicture()
{
    LoadPicture();
    return inherited::GetPicture();
}

// LoadPicture clears and refills the picture on each read, and the base version would report every
// one of those steps as an edit. The change count therefore stays 0 here; the draw command's name
// uses the record number instead.
void TppDBImage::PictureChanged() { InvalidateDesignControl(); }

// Runs only after IsFieldDataAvailable has said yes, and uses the pipeline without testing it.
// Returning leaves the picture empty without an error; throwing tells LoadPicture that the data is
// bad.
void TppDBImage::readField()
{
    TppDataPipeline *pipeline = DataPipeline();
    TppDataType type = dtNotKnown;
    try {
        type = pipeline->GetFieldDataType(DataField());
    } catch (...) {
        type = dtNotKnown;
    }
    if (type != dtBLOB && type != dtGraphic)
        return;
    vcl::MemoryStream stream;
    pipeline->GetFieldAsStream(DataField(), stream);
    // An empty field is an ordinary record without a picture, not an error that would stop a
    // print.
    if (stream.size() == 0)
        return;
    // A field far larger than any picture a page holds is not decoded at all.
    if (stream.size() > kMaxPictureBytes)
        throw vcl::EInvalidGraphic(ppLoadStr(kInvalidImageText));
    // Both the format's own reader and the fallback through Qt get the bytes with the header
    // already removed.
    const QByteArray bytes = withoutBlobHeader(stream.bytes());
    const vcl::ClassInfo *cls = TppGraphicFormats::Find(m_graphicType);
    if (!cls)
        return;
    // The new graphic belongs to this method and has to be freed on every way out.
    vcl::Object *object = cls->newInstance(nullptr);
    auto *graphic = dynamic_cast<vcl::Graphic *>(object);
    if (!graphic) {
        if (object)
            object->free();
        return;
    }
    // The outer handler frees whatever graphic points to at that moment, the first object or its
    // replacement, and passes the exception on.
    try {
        vcl::MemoryStream source(bytes);
        try {
            graphic->loadFromStream(source);
        } catch (const vcl::EInvalidGraphic &) {
            // A bitmap column may hold the picture formats Qt reads (PNG, JPEG ...): they print
            // as the bitmap they decode to.
            vcl::Bitmap *converted = cls == &vcl::Bitmap::staticClassInfo() ? qtPictureAsBitmap(bytes) : nullptr;
            // When Qt cannot read the bytes either, or the type is not the plain bitmap class, the
            // first decoding error goes on unchanged.
            if (!converted)
                throw;
            // The failed object is freed before the pointer moves to the converted bitmap, so the
            // single free at the end covers either case.
            graphic->free();
            graphic = converted;
        }
        // The image's own bytes may claim far more pixels than they hold: a graphic that decodes
        // to nothing is no picture.
        if (graphic->empty() || graphic->width() <= 0 || graphic->height() <= 0)
            throw vcl::EInvalidGraphic(ppLoadStr(kInvalidImageText));
        picture()->setGraphicObject(graphic);
    } catch (...) {
        graphic->free();
        throw;
    }
    graphic->free();
}

void TppDBImage::LoadPicture()
{
    // Clearing or filling the picture, or a handler asking for it, can lead back here, and the
    // flag ends such nested calls. The picture is null before create has made it and after
    // destroy.
    if (m_loading || hasState(vcl::csDestroying) || !picture())
        return;
    m_loading = true;
    struct Guard
    {
        bool &flag;
        // Resets the flag on every exit, including an exception from a handler; otherwise the
        // image would not load again.
        ~Guard() { flag = false; }
    } guard{m_loading};
    // Cleared before a source is chosen, so a record without a picture does not show the one
    // before it.
    picture()->clear();
    const bool listens = HasEventSubscriber(ciComponentGetPicture);
    // AutoDisplay off suppresses only the reading of the field; a handler or a listening event
    // module is still asked.
    if (!m_autoDisplay && !OnGetPicture && !listens)
        return;
    // A handler replaces the field altogether, even if it leaves the picture empty. With both
    // present, OnGetPicture runs first and the event module then gets the same picture object.
    if (OnGetPicture || listens) {
        vcl::Picture *target = picture();
        if (OnGetPicture)
            OnGetPicture(this, target);
        if (listens) {
            TraParamList params;
            params.AddParam(QStringLiteral("aPicture"), dkClass, &vcl::Picture::staticClassInfo(), QString(), false, false);
            vcl::Object *object = target;
            // The parameter is the address of a local pointer, so it may be used only until
            // SendEventNotify returns.
            params.SetParamData(0, &object);
            SendEventNotify(this, ciComponentGetPicture, &params);
        }
    } else if (IsFieldDataAvailable()) {
        try {
            readField();
        } catch (const vcl::Exception &) {
            // Removes anything a failed read left behind before deciding whether the print has to
            // stop.
            picture()->clear();
            // A print does not go on with a picture it cannot show: it stops and says why. In the
            // designer, or between prints, the image just stays empty.
            TppCustomReport *report = customReportOf(GetReport());
            if (report && IsReportPrinting() && report->Engine() && report->Engine()->Busy())
                report->PrintError(EPrintError(ppLoadStr(kInvalidImageText)));
        }
    }
    InvalidateDesignControl();
}

void TppDBImage::PropertiesToDrawCommand(TppDrawCommand *aDrawCommand)
{
    // Has to come first: it gives an unnamed component its name, and it sets the base image name
    // that the line below replaces.
    inherited::PropertiesToDrawCommand(aDrawCommand);
    auto *command = dynamic_cast<TppDrawImage *>(aDrawCommand);
    TppDataPipeline *pipeline = DataPipeline();
    // A component Photo on pipeline Items, field Scan, record 7 gives PhotoItemsScan7, so each
    // record has a name of its own. Without a pipeline the base name stands.
    if (command && pipeline)
        command->setImageName(name() + pipeline->name() + DataField() + QString::number(pipeline->RecordNo()));
}

void TppDBImage::PaintDesignControl(vcl::Canvas &aCanvas)
{
    LoadPicture();
    inherited::PaintDesignControl(aCanvas);
}

QString TppDBImage::GetDescription() const
{
    if (DataField().isEmpty())
        return GetUserName();
    return GetUserName() + QStringLiteral(": ") + DataField();
}

void TppDBImage::Notify(TppCommunicator *aCommunicator, TppNotifyOperation aOperation)
{
    inherited::Notify(aCommunicator, aOperation);
    if (hasState(vcl::csDestroying))
        return;
    // The sender is not compared with the image's own pipeline, so any removal or data change
    // reloads the picture, though only in the designer. The inherited call runs first, so the
    // reload sees its result.
    if ((aOperation == ppopRemove || aOperation == ppopDataChange) && isDesigning())
        LoadPicture();
}

void TppDBImage::CreatePopupMenu(TppPopupMenu *&aMenu)
{
    inherited::CreatePopupMenu(aMenu);
    aMenu->AddItem(30, QStringLiteral("AutoDisplay"), 1138);
    // One sub-item per format under "GraphicType", in the format list's order.
    TppMenuItem *graphicType = aMenu->AddItem(30, QStringLiteral("GraphicType"), 162);
    // Sub-items are named by position with two digits, GraphicType00, GraphicType01 and so on;
    // UpdatePopupMenu builds the same names to find them again.
    for (int i = 0; graphicType && i < TppGraphicFormats::Count(); ++i)
        aMenu->AddSubItem(graphicType, QStringLiteral("GraphicType%1").arg(i, 2, 10, QLatin1Char('0')), TppGraphicFormats::Name(i));
}

void TppDBImage::UpdatePopupMenu(TppPopupMenu *aMenu)
{
    inherited::UpdatePopupMenu(aMenu);
    for (int i = 0; i < TppGraphicFormats::Count(); ++i) {
        TppMenuItem *item = aMenu->FindItem(QStringLiteral("GraphicType%1").arg(i, 2, 10, QLatin1Char('0')));
        // A format registered after the menu was made has no item yet and is passed over.
        if (!item)
            continue;
        item->SetChecked(TppGraphicFormats::Name(i).compare(m_graphicType, Qt::CaseInsensitive) == 0);
        // The handler keeps the position rather than the name, so it tests the range again when
        // clicked, as the list may have become shorter by then.
        item->SetOnClick([i](TppMenuItem *aItem) {
            auto *image = ppBoundComponent<TppDBImage>(aItem);
            if (image && i < TppGraphicFormats::Count())
                image->SetGraphicType(TppGraphicFormats::Name(i));
        });
    }
}
