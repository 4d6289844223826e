// platform/vcl/Dialogs.cpp
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Application.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QDoubleValidator>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <tuple>

namespace vcl {

namespace {

// Shows message, file, colour and font dialogs with Qt and answers with modal result codes and
// result structs. The message functions build a request and OpenDialog::execute builds its own;
// both hand it to the runner that ModalRunner::current() returns, either one set by setCurrent or
// a built-in one. The built-in message box first gives way to a presenter, if one is set. Without
// a QApplication no dialog is created: messages go to the log, and the file, colour and font calls
// answer false. Captions and titles come from Qt's translations or from a small Chinese table
// here.
MessagePresenter g_messagePresenter;
// Not owned: whoever sets a runner keeps it alive until another one, or null, replaces it. Null
// means the built-in runner.
ModalRunner *g_runner = nullptr;

// Ties a dialog button to the modal result it answers with and to the role Qt needs. Both
// makeRequest and ModalRunner::messageBox walk the table of these in the same order, which is what
// keeps captions, results and buttons in step.
struct ButtonInfo
{
    MsgDlgBtn button;
    int result;
    // QMessageBox arranges its buttons by role as the desktop style prescribes, so the table order
    // alone does not fix their places on screen. The role also helps Qt choose the button that
    // Escape stands for.
    QMessageBox::ButtonRole role;
};

// In the order the platform placed them.
const ButtonInfo kButtons[] = {
    {mbYes, mrYes, QMessageBox::YesRole},          {mbNo, mrNo, QMessageBox::NoRole},
    {mbOK, mrOk, QMessageBox::AcceptRole},         {mbCancel, mrCancel, QMessageBox::RejectRole},
    {mbAbort, mrAbort, QMessageBox::RejectRole},   {mbRetry, mrRetry, QMessageBox::AcceptRole},
    {mbIgnore, mrIgnore, QMessageBox::AcceptRole}, {mbAll, mrAll, QMessageBox::AcceptRole},
    {mbNoToAll, mrNoToAll, QMessageBox::NoRole},   {mbYesToAll, mrYesToAll, QMessageBox::YesRole},
    {mbHelp, mrNone, QMessageBox::HelpRole},
};

// Resolves the button set into two parallel lists, so that captions[i] and results[i] describe the
// same button. Their order is that of kButtons, not of the caller: a set given as {mbNo, mbYes}
// still yields Yes, then No.
MessageRequest makeRequest(const QString &title, const QString &text, MsgDlgType type, MsgDlgButtons buttons)
{
    MessageRequest request{title, text, type, buttons, {}, {}};
    for (const ButtonInfo &b : kButtons)
        if (buttons.contains(b.button)) {
            request.captions << msgDlgButtonCaption(b.button);
            request.results << b.result;
        }
    return request;
}

// The runner is looked up for each box, so a change through setCurrent takes effect with the next
// message.
int showBox(const MessageRequest &request) { return ModalRunner::current().messageBox(request); }

} // namespace

namespace {

/// The platform's caption of a standard button: Qt's translation of its own button text when one
/// is installed (a Chinese system shows Chinese buttons), else our English caption.
QString platformCaption(const char *aQtText, const char *aOwn)
{
    // QCoreApplication::translate returns the source text itself when no translator knows it, so
    // equality means "not translated". "Abort" without a translator therefore becomes our
    // "&Abort", which has a mnemonic; with one installed, the translated text is used as it is.
    const QString translated = QCoreApplication::translate("QPlatformTheme", aQtText);
    return translated == QLatin1String(aQtText) ? QString::fromLatin1(aOwn) : translated;
}

// The translation context of the texts below. ownText asks with it and translateOwnDialogText
// answers only for it, so both have to use this constant.
const char kOwnTextContext[] = "vcl::Dialogs";

/// The words the message boxes and the font dialog's colour row of a Chinese system use.
const struct
{
    // The lookup key, compared byte for byte, including "&" and ":". A text passed to ownText, the
    // names in kFontColors among them, needs an identical key here, or this table gives no Chinese
    // for it.
    const char *text;
    const char16_t *chinese;
} kOwnTexts[] = {
    {"Warning", u"警告"}, {"Error", u"错误"}, {"Information", u"信息"}, {"Confirm", u"确认"}, {"&All", u"全部(&A)"},
    {"&Color:", u"颜色(&C):"}, {"Custom", u"自定义"},
    {"Black", u"黑色"}, {"Maroon", u"褐红色"}, {"Green", u"绿色"}, {"Olive", u"橄榄色"},
    {"Navy", u"深蓝色"}, {"Purple", u"紫色"}, {"Teal", u"深青色"}, {"Gray", u"灰色"},
    {"Silver", u"银色"}, {"Red", u"红色"}, {"Lime", u"酸橙色"}, {"Yellow", u"黄色"},
    {"Blue", u"蓝色"}, {"Fuchsia", u"紫红色"}, {"Aqua", u"水绿色"}, {"White", u"白色"},
};

/// A text of the platform's own that Qt does not have: translated along with Qt's texts.
QString ownText(const char *aText) { return QCoreApplication::translate(kOwnTextContext, aText); }

} // namespace

// Most captions are looked up among Qt's own button texts; "&All" goes through this module's table
// instead. The first argument of platformCaption must match Qt's source text exactly, while the
// second is free to add a mnemonic.
QString msgDlgButtonCaption(MsgDlgBtn button)
{
    switch (button) {
    case mbYes: return platformCaption("&Yes", "&Yes");
    case mbNo: return platformCaption("&No", "&No");
    case mbOK: return platformCaption("OK", "OK");
    case mbCancel: return platformCaption("Cancel", "Cancel");
    case mbAbort: return platformCaption("Abort", "&Abort");
    case mbRetry: return platformCaption("Retry", "&Retry");
    case mbIgnore: return platformCaption("Ignore", "&Ignore");
    case mbAll: return ownText("&All");
    case mbNoToAll: return platformCaption("N&o to All", "N&o to All");
    case mbYesToAll: return platformCaption("Yes to &All", "Yes to &All");
    case mbHelp: return platformCaption("Help", "&Help");
    }
    return QString();
}

// The lookup side of ownText, for a translator to call. An empty result means that the text is not
// one of these, so the caller can fall back to another source. The test is on the language alone,
// so script and territory make no difference, and qstrcmp accepts a null context or text, which
// then matches nothing.
QString translateOwnDialogText(QLocale::Language language, const char *context, const char *text)
{
    if (language != QLocale::Chinese || qstrcmp(context, kOwnTextContext) != 0)
        return QString();
    for (const auto &own : kOwnTexts)
        if (qstrcmp(text, own.text) == 0)
            return QString::fromUtf16(own.chinese);
    return QString();
}

// mtCustom has no title of its own and yields an empty string; messageDlg puts the application
// title there instead.
QString msgDlgTitle(MsgDlgType type)
{
    switch (type) {
    case mtWarning: return ownText("Warning");
    case mtError: return ownText("Error");
    case mtInformation: return ownText("Information");
    case mtConfirmation: return ownText("Confirm");
    case mtCustom: break;
    }
    return QString();
}

// ---- file dialogs

QStringList qtNameFilters(const QString &vclFilter)
{
    // The input alternates descriptions and mask lists, separated by bars.
    // "Text|*.txt;*.csv|All|*.*" splits into four parts and gives "Text (*.txt *.csv)" and "All
    // (*.*)". One filter comes out for each pair, even when its masks are missing, so that a
    // 1-based filterIndex keeps pointing at the same entry.
    QStringList filters;
    if (vclFilter.isEmpty())
        return filters;
    const QStringList parts = vclFilter.split(u'|');
    for (int i = 0; i < parts.size(); i += 2) {
        const QString description = parts.at(i).trimmed();
        QStringList masks;
        if (i + 1 < parts.size())
            for (const QString &mask : parts.at(i + 1).split(u';', Qt::SkipEmptyParts))
                masks << mask.trimmed();
        // Trimming can turn a mask of blanks into an empty one that SkipEmptyParts did not see.
        // These are dropped before the test below, which gives a filter without masks "*".
        masks.removeAll(QString());
        if (masks.isEmpty())
            masks << QStringLiteral("*");
        const QString patterns = masks.join(u' ');
        // Qt reads the patterns from the parentheses that end a filter. A description that already
        // ends with exactly these patterns is kept; any other description gets them appended, so
        // that words in parentheses ("Text (tab separated)") are never taken for patterns.
        const QString suffix = QStringLiteral("(%1)").arg(patterns);
        // "Text (*.txt)" with the mask "*.txt" already ends with its suffix and stays as it is,
        // instead of showing the pattern twice.
        if (description.endsWith(suffix))
            filters << description;
        else if (description.isEmpty())
            filters << suffix;
        else
            filters << description + u' ' + suffix;
    }
    return filters;
}

// Applies a request to a Qt dialog without running it. Empty title, filter, directory and file
// name leave Qt's defaults in place.
void configureFileDialog(QFileDialog &dialog, const FileDialogRequest &request)
{
    dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Saving takes precedence over the options: ofAllowMultiSelect and ofFileMustExist are looked
    // at only when opening. Of these two, multiple selection wins, and its ExistingFiles mode
    // requires the files to exist anyway.
    if (request.save)
        dialog.setFileMode(QFileDialog::AnyFile);
    else if (request.options.contains(ofAllowMultiSelect))
        dialog.setFileMode(QFileDialog::ExistingFiles);
    else if (request.options.contains(ofFileMustExist))
        dialog.setFileMode(QFileDialog::ExistingFile);
    else
        dialog.setFileMode(QFileDialog::AnyFile);
    // The sense is reversed: Qt asks before overwriting unless told not to, while here the prompt
    // appears only if ofOverwritePrompt was requested.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.options.contains(ofOverwritePrompt));
    if (!request.title.isEmpty())
        dialog.setWindowTitle(request.title);
    const QStringList filters = qtNameFilters(request.filter);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        // filterIndex counts from 1, so 2 selects filters.at(1). Zero or a number past the end
        // skips the selection and leaves the dialog's own choice.
        if (request.filterIndex >= 1 && request.filterIndex <= filters.size())
            dialog.selectNameFilter(filters.at(request.filterIndex - 1));
    }
    // The extension may be given with or without its dot: ".txt" and "txt" both become "txt".
    QString ext = request.defaultExt;
    if (ext.startsWith(u'.'))
        ext.remove(0, 1);
    dialog.setDefaultSuffix(ext);
    // The directory is set before the file is selected, so that a bare file name is looked for in
    // that directory. A file name with a full path of its own moves the dialog to that path's
    // folder.
    if (!request.initialDir.isEmpty())
        dialog.setDirectory(request.initialDir);
    if (!request.fileName.isEmpty())
        dialog.selectFile(request.fileName);
}

// ---- the runner

int ModalRunner::messageBox(const MessageRequest &request)
{
    // Asked before the QApplication check, so a presenter also works in a program without a GUI.
    // Its return value is passed on unchanged as the modal result.
    if (g_messagePresenter)
        return g_messagePresenter(request);
    // A QCoreApplication alone cannot show widgets. The text is logged and the answer is mrOk,
    // whatever buttons were requested.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance())) {
        // The text is passed as an argument, not as the format, so a percent sign in it is printed
        // literally.
        qWarning("%s", qPrintable(request.text));
        return mrOk;
    }
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    switch (request.type) {
    case mtWarning: icon = QMessageBox::Warning; break;
    case mtError: icon = QMessageBox::Critical; break;
    case mtInformation: icon = QMessageBox::Information; break;
    case mtConfirmation: icon = QMessageBox::Question; break;
    case mtCustom: break;
    }
    QMessageBox box(icon, request.title, request.text, QMessageBox::NoButton, QApplication::activeWindow());
    QList<std::pair<QAbstractButton *, int>> buttons;
    // Counts the buttons added so far, not the table rows, because request.captions has entries
    // only for requested buttons. For Yes and Cancel, Cancel is the fourth row of kButtons but
    // takes captions.at(1).
    int index = 0;
    for (const ButtonInfo &b : kButtons)
        if (request.buttons.contains(b.button)) {
            // A request whose caption list is too short still gets a labelled button, from the
            // standard captions.
            const QString caption = index < request.captions.size() ? request.captions.at(index) : msgDlgButtonCaption(b.button);
            buttons.append({box.addButton(caption, b.role), b.result});
            ++index;
        }
    // An empty button set would leave the user nothing to press, so it becomes a single OK.
    if (buttons.isEmpty())
        buttons.append({box.addButton(msgDlgButtonCaption(mbOK), QMessageBox::AcceptRole), mrOk});
    // The return value of exec() is no use here: for buttons added with a text and a role Qt gives
    // an opaque number. The clicked button is compared with the stored pointers instead.
    box.exec();
    for (const auto &[button, result] : std::as_const(buttons))
        if (box.clickedButton() == button)
            return result;
    // Reached when the box closed without one of its buttons counting as clicked.
    return mrCancel;
}

// Fills result only when it returns true; on cancel the caller's struct is left alone.
bool ModalRunner::fileDialog(const FileDialogRequest &request, FileDialogResult &result)
{
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return false;
    QFileDialog dialog(QApplication::activeWindow());
    configureFileDialog(dialog, request);
    // Built from the same input as in configureFileDialog, so the strings equal those the dialog
    // holds and the selected one can be found by comparison below.
    const QStringList filters = qtNameFilters(request.filter);
    // The same dialog object runs again after a refused name, so the user returns to the folder
    // and filter chosen before.
    for (;;) {
        if (dialog.exec() != QDialog::Accepted)
            return false;
        const QStringList chosen = dialog.selectedFiles();
        // Checking the first name is enough for a multiple selection, since the dialog picks its
        // files from one folder.
        if (chosen.isEmpty())
            return false;
        // Qt lets a typed name point into a folder that does not exist; the platform refused it.
        if (request.options.contains(ofPathMustExist) && !QFileInfo(chosen.first()).absoluteDir().exists()) {
            // This warning goes through the current runner like other messages, so a replaced
            // runner or a presenter receives it too.
            messageDlg(QStringLiteral("The folder of %1 does not exist.").arg(chosen.first()), mtWarning, MsgDlgButtons{mbOK});
            continue;
        }
        result.fileName = chosen.first();
        result.files = chosen;
        // Turns the position back into the 1-based index: the second filter is found at 1 and
        // reported as 2. Without a match, as when no filter was given, the requested index is
        // returned. Two identical filter strings are both reported as the first.
        const int index = filters.indexOf(dialog.selectedNameFilter());
        result.filterIndex = index >= 0 ? index + 1 : request.filterIndex;
        return true;
    }
}

// chosen is written only after the user accepts, so a cancelled dialog leaves the caller's colour
// as it was.
bool ModalRunner::colorDialog(TColor initial, TColor &chosen)
{
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return false;
    QColorDialog dialog(toQColor(initial), QApplication::activeWindow());
    if (dialog.exec() != QDialog::Accepted)
        return false;
    chosen = fromQColor(dialog.selectedColor());
    return true;
}

namespace {
// The colours of the platform's font dialog, in its order.
const struct
{
    const char *name;
    // Written as 0xRRGGBB with a zero alpha byte. QColor::fromRgb ignores that byte and makes the
    // colour opaque; QColor::fromRgba would make all of these transparent.
    QRgb rgb;
} kFontColors[] = {
    {"Black", 0x000000}, {"Maroon", 0x800000}, {"Green", 0x008000}, {"Olive", 0x808000},
    {"Navy", 0x000080},  {"Purple", 0x800080}, {"Teal", 0x008080},  {"Gray", 0x808080},
    {"Silver", 0xC0C0C0}, {"Red", 0xFF0000},   {"Lime", 0x00FF00},  {"Yellow", 0xFFFF00},
    {"Blue", 0x0000FF},  {"Fuchsia", 0xFF00FF}, {"Aqua", 0x00FFFF}, {"White", 0xFFFFFF},
};

/// The sizes the size list offers, in points, and the largest size a rich edit takes.
const int kFontSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};
// Used both by the size validator and to clamp the size first shown, so the two limits stay equal.
constexpr double kMaxFontSize = 1638;

/// The styles a layout's font can hold, in the platform's order: regular, italic, bold, both.
const struct
{
    // The row in the style list is the index into this table, in the constructor and in
    // currentFont alike. Reordering one without the other would give the wrong style: row 2 is
    // bold without italic.
    bool bold, italic;
} kFontStyles[] = {{false, false}, {false, true}, {true, false}, {true, true}};

// Used to fill the style list and also to find the row for the requested font, so the two texts
// agree in any language.
QString fontStyleName(bool bold, bool italic)
{
    QFont font;
    font.setBold(bold);
    font.setItalic(italic);
    return QFontDatabase::styleString(font); // Qt's names, translated with Qt's texts
}

QString fontDialogText(const char *qtText) { return QCoreApplication::translate("QFontDialog", qtText); }

/// Selects the entry of `list` that reads `text` (ignoring case), or none; answers whether one did.
bool selectEntry(QListWidget *list, const QString &text)
{
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->text().compare(text, Qt::CaseInsensitive) == 0) {
            list->setCurrentRow(i);
            list->scrollToItem(list->item(i));
            return true;
        }
    // Having no current row is a valid state: a size such as 13 is not in kFontSizes and leaves
    // the list without a selection, while the edit field holds the value.
    list->setCurrentRow(-1);
    return false;
}

/// The font dialog: face, style, size, effects and colour. Faces are listed by name, so a face a
/// layout names that is not installed here (its "Arial", drawn with a twin of the same widths) is
/// listed and answered under its own name, and its styles are the four a layout's font can hold:
/// confirming what was shown changes nothing.
class FontDialog : public QDialog
{
public:
    // The order matters: the lists are created before the edits that take them as focus proxy,
    // filled before a row is selected, and connected last, so the initial selection does not run
    // the handlers. Widgets created here without a parent are adopted by the dialog or a group box
    // once their layout is attached to it.
    explicit FontDialog(const FontDialogRequest &request) : QDialog(QApplication::activeWindow())
    {
        setWindowTitle(fontDialogText("Select Font"));
        m_families = list("familyList");
        m_familyEdit = edit("familyEdit", m_families);
        m_styles = list("styleList");
        m_styleEdit = edit("styleEdit", m_styles);
        m_sizes = list("sizeList");
        m_sizeEdit = edit("sizeEdit", m_sizes);
        m_sizeEdit->setReadOnly(false);
        auto *sizeValidator = new QDoubleValidator(1, kMaxFontSize, 1, m_sizeEdit);
        sizeValidator->setNotation(QDoubleValidator::StandardNotation);
        // The C locale matches QString::number, which writes the size, and sizeChosen, which reads
        // it. With the system locale, "10.5" could be refused where a comma is the decimal sign.
        sizeValidator->setLocale(QLocale::c());
        m_sizeEdit->setValidator(sizeValidator);

        QString face = request.font.family();
        QStringList families;
        for (const QString &family : QFontDatabase::families())
            if (!QFontDatabase::isPrivateFamily(family))
                families << family;
        // Adds a face that is not listed, which includes a private family that the loop has just
        // left out. The list is sorted again so that the added name stands in its alphabetical
        // place.
        if (!face.isEmpty() && !families.contains(face, Qt::CaseInsensitive)) {
            families << face;
            families.sort(Qt::CaseInsensitive);
        }
        m_families->addItems(families);
        for (const auto &style : kFontStyles)
            m_styles->addItem(fontStyleName(style.bold, style.italic));
        for (int size : kFontSizes)
            m_sizes->addItem(QString::number(size));

        m_strikeOut = new QCheckBox(fontDialogText("Stri&keout"));
        m_strikeOut->setObjectName(QStringLiteral("strikeOut"));
        m_underline = new QCheckBox(fontDialogText("&Underline"));
        m_underline->setObjectName(QStringLiteral("underline"));
        m_colors = new QComboBox;
        m_colors->setObjectName(QStringLiteral("color"));
        // Qt's font dialog has no colour row: its caption and names are the platform's own texts,
        // in the program's language as the rest of the dialog is.
        for (const auto &c : kFontColors)
            addColor(ownText(c.name), QColor::fromRgb(c.rgb));
        // Both the items and the requested colour are reduced to opaque RGB, so a difference in
        // alpha or colour model cannot prevent a match. Red is found at row 9; 0x123456 is not
        // found and is added at row 16 as "Custom".
        int current = m_colors->findData(QColor::fromRgb(request.color.rgb()));
        if (current < 0) {
            // A colour that is not in the list stays choosable as it is.
            addColor(ownText("Custom"), QColor::fromRgb(request.color.rgb()));
            current = m_colors->count() - 1;
        }
        m_colors->setCurrentIndex(current);
        m_sample = new QLineEdit(QStringLiteral("AaBbYyZz"));
        m_sample->setObjectName(QStringLiteral("sample"));
        m_sample->setReadOnly(true);
        m_sample->setAlignment(Qt::AlignCenter);
        m_sample->setFixedHeight(48);
        m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

        auto *grid = new QGridLayout;
        const std::tuple<const char *, QLineEdit *, QListWidget *> columns[] = {
            {"&Font", m_familyEdit, m_families}, {"Font st&yle", m_styleEdit, m_styles}, {"&Size", m_sizeEdit, m_sizes}};
        int column = 0;
        for (const auto &[caption, edit, list] : columns) {
            auto *label = new QLabel(fontDialogText(caption));
            label->setBuddy(list);
            grid->addWidget(label, 0, column);
            grid->addWidget(edit, 1, column);
            grid->addWidget(list, 2, column);
            ++column;
        }
        grid->setColumnStretch(0, 3);
        grid->setColumnStretch(1, 2);
        grid->setColumnStretch(2, 1);
        auto *effects = new QGroupBox(fontDialogText("Effects"));
        auto *effectsLayout = new QVBoxLayout(effects);
        effectsLayout->addWidget(m_strikeOut);
        effectsLayout->addWidget(m_underline);
        auto *colorRow = new QFormLayout;
        colorRow->addRow(ownText("&Color:"), m_colors);
        effectsLayout->addLayout(colorRow);
        auto *sample = new QGroupBox(fontDialogText("Sample"));
        (new QVBoxLayout(sample))->addWidget(m_sample);
        auto *lower = new QHBoxLayout;
        lower->addWidget(effects);
        lower->addWidget(sample, 1);
        auto *layout = new QVBoxLayout(this);
        layout->addLayout(grid);
        layout->addLayout(lower);
        layout->addWidget(m_buttons);

        selectEntry(m_families, face);
        // Set from the request rather than from the selected row: the row is matched without
        // regard to case, and the edit, which currentFont reads, has to keep the spelling the
        // request used.
        m_familyEdit->setText(face);
        selectEntry(m_styles, fontStyleName(request.font.bold(), request.font.italic()));
        m_styleEdit->setText(m_styles->currentItem() ? m_styles->currentItem()->text() : QString());
        // A font sized in pixels reports -1 here, so QFontInfo supplies the point size of the font
        // actually used.
        double size = request.font.pointSizeF();
        if (size <= 0)
            size = QFontInfo(request.font).pointSizeF();
        // Values outside the range are pulled to its ends: 2000 is shown as "1638".
        m_sizeEdit->setText(QString::number(std::clamp(size, 1.0, kMaxFontSize)));
        selectEntry(m_sizes, m_sizeEdit->text());
        m_strikeOut->setChecked(request.font.strikeOut());
        m_underline->setChecked(request.font.underline());

        // Clearing the selection also emits this signal, with an empty text; the check for a
        // current item keeps that from wiping the edit. The style and size handlers below do the
        // same.
        connect(m_families, &QListWidget::currentTextChanged, this, [this](const QString &text) {
            if (m_families->currentItem())
                m_familyEdit->setText(text);
            updateSample();
        });
        connect(m_styles, &QListWidget::currentTextChanged, this, [this](const QString &text) {
            if (m_styles->currentItem())
                m_styleEdit->setText(text);
            updateSample();
        });
        connect(m_sizes, &QListWidget::currentTextChanged, this, [this](const QString &text) {
            if (m_sizes->currentItem())
                m_sizeEdit->setText(text);
            updateSample();
        });
        connect(m_sizeEdit, &QLineEdit::textEdited, this, [this](const QString &text) {
            // Without the blocker, selecting the matching row would send its text back through the
            // handler above, and setText would move the cursor to the end in the middle of an
            // edit.
            const QSignalBlocker block(m_sizes);
            selectEntry(m_sizes, text);
            updateSample();
        });
        for (QCheckBox *box : {m_strikeOut, m_underline})
            connect(box, &QCheckBox::toggled, this, [this] { updateSample(); });
        connect(m_colors, &QComboBox::currentIndexChanged, this, [this] { updateSample(); });
        // The initial values were set before the connections existed, so the sample and the OK
        // button have to be brought up to date once by hand.
        updateSample();
    }

    /// The font chosen: the face by its listed name, the size, the style and the effects.
    QFont currentFont() const
    {
        // Starts from a new font, so just the properties set here are carried into the result;
        // anything else the requested font had is not. The size must be valid at this point, as
        // sizeChosen gives 0 otherwise: updateSample returns early in that case and disables OK.
        QFont font(m_familyEdit->text());
        font.setPointSizeF(sizeChosen());
        // Without a current row, currentRow() is -1, which would index before the table; row 0,
        // regular, is used instead.
        const int style = std::max(0, m_styles->currentRow());
        font.setBold(kFontStyles[style].bold);
        font.setItalic(kFontStyles[style].italic);
        font.setStrikeOut(m_strikeOut->isChecked());
        font.setUnderline(m_underline->isChecked());
        return font;
    }
    QColor currentColor() const { return m_colors->currentData().value<QColor>(); }

private:
    QListWidget *list(const char *name)
    {
        auto *l = new QListWidget;
        l->setObjectName(QLatin1String(name));
        return l;
    }
    QLineEdit *edit(const char *name, QListWidget *list)
    {
        auto *e = new QLineEdit;
        e->setObjectName(QLatin1String(name));
        e->setReadOnly(true);
        e->setFocusProxy(list);
        return e;
    }
    void addColor(const QString &name, const QColor &color)
    {
        QPixmap swatch(16, 12);
        swatch.fill(color);
        // The colour is stored as the item's data, where findData and currentColor read it. The
        // name is for display and plays no part in the answer.
        m_colors->addItem(QIcon(swatch), name, color);
    }
    /// The typed size when it is one the dialog takes, else 0.
    double sizeChosen() const
    {
        // A copy is needed because validate() takes its text and cursor position by non-const
        // reference.
        QString text = m_sizeEdit->text();
        int at = 0;
        // Intermediate does not count as a size: an empty field or "0" may be on the way to a
        // valid number, but gives 0 here.
        if (m_sizeEdit->validator()->validate(text, at) != QValidator::Acceptable)
            return 0;
        return QLocale::c().toDouble(text);
    }
    void updateSample()
    {
        // A size that is not a size yet (being typed) cannot be confirmed.
        const bool valid = sizeChosen() > 0;
        m_buttons->button(QDialogButtonBox::Ok)->setEnabled(valid);
        // The sample keeps the last valid font until the size is valid again.
        if (!valid)
            return;
        m_sample->setFont(currentFont());
        QPalette palette = m_sample->palette();
        palette.setColor(QPalette::Text, currentColor());
        m_sample->setPalette(palette);
    }

    QListWidget *m_families = nullptr, *m_styles = nullptr, *m_sizes = nullptr;
    QLineEdit *m_familyEdit = nullptr, *m_styleEdit = nullptr, *m_sizeEdit = nullptr, *m_sample = nullptr;
    QCheckBox *m_strikeOut = nullptr, *m_underline = nullptr;
    QComboBox *m_colors = nullptr;
    QDialogButtonBox *m_buttons = nullptr;
};

} // namespace

bool ModalRunner::fontDialog(const FontDialogRequest &request, FontDialogResult &result)
{
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return false;
    FontDialog dialog(request);
    // The size has to be settled before the move, because both the placement callback and the
    // centring below use it.
    dialog.adjustSize();
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // The caller's placement function, if given, receives the usable screen area and the
        // dialog size and returns the top left corner. Otherwise the dialog is centred: in an area
        // of 1920 by 1040 at the origin, a 500 by 400 dialog goes to 959 - 250 = 709 and 519 - 200
        // = 319.
        dialog.move(request.placement ? request.placement(area, dialog.size())
                                      : area.center() - QPoint(dialog.width() / 2, dialog.height() / 2));
    }
    if (dialog.exec() != QDialog::Accepted)
        return false;
    result.font = dialog.currentFont();
    result.color = dialog.currentColor();
    return true;
}

ModalRunner &ModalRunner::current()
{
    // Created at the first call and kept until the program ends, so the returned reference stays
    // valid.
    static ModalRunner real;
    return g_runner ? *g_runner : real;
}

// Passing null brings the built-in runner back.
void ModalRunner::setCurrent(ModalRunner *runner) { g_runner = runner; }

// Replaces the presenter for the whole program; an empty one restores the real message box. It is
// consulted in ModalRunner::messageBox, so it has no say over file, colour or font dialogs.
void setMessagePresenter(MessagePresenter presenter) { g_messagePresenter = std::move(presenter); }

void showMessage(const QString &text)
{
    showBox(makeRequest(Application::title(), text, mtCustom, MsgDlgButtons{mbOK}));
}

int messageDlg(const QString &text, MsgDlgType type, MsgDlgButtons buttons)
{
    const QString title = type == mtCustom ? Application::title() : msgDlgTitle(type);
    return showBox(makeRequest(title, text, type, buttons));
}

int messageBox(const QString &text, const QString &caption, unsigned flags)
{
    // Indexed by the low four bits of flags, so the order of the entries is part of the interface:
    // 0 is OK alone and 4 is Yes and No.
    static const MsgDlgButtons kSets[] = {
        MsgDlgButtons{mbOK},          MsgDlgButtons{mbOK, mbCancel},       MsgDlgButtons{mbAbort, mbRetry, mbIgnore},
        MsgDlgButtons{mbYes, mbNo, mbCancel}, MsgDlgButtons{mbYes, mbNo}, MsgDlgButtons{mbRetry, mbCancel},
    };
    const unsigned set = flags & 0x0F;
    // Values from 6 to 15 have no entry and fall back to a single OK, which also keeps the index
    // inside the table.
    const MsgDlgButtons buttons = set < std::size(kSets) ? kSets[set] : MsgDlgButtons{mbOK};
    MsgDlgType type = mtCustom;
    // The icon bits select one type as a whole and are not tested one by one; no icon or an
    // unknown combination stays mtCustom, which shows no icon.
    switch (flags & 0xF0) {
    case MB_ICONHAND: type = mtError; break;
    case MB_ICONQUESTION: type = mtConfirmation; break;
    case MB_ICONEXCLAMATION: type = mtWarning; break;
    case MB_ICONASTERISK: type = mtInformation; break;
    default: break;
    }
    MessageRequest request = makeRequest(caption.isEmpty() ? Application::title() : caption, text, type, buttons);
    // The platform's message box answered with the same numbers as the modal results.
    return showBox(request);
}

bool OpenDialog::execute()
{
    // The braces fill the struct by position, so this order has to follow the member order of
    // FileDialogRequest.
    const FileDialogRequest request{isSave(), title, filter, filterIndex, defaultExt, initialDir, fileName, options};
    FileDialogResult result;
    if (!ModalRunner::current().fileDialog(request, result))
        return false;
    // The choice is written back into the dialog's own fields, so the next execute starts from
    // this file and filter. After a cancel these fields keep their former values.
    fileName = result.fileName;
    files = result.files;
    filterIndex = result.filterIndex;
    return true;
}

} // namespace vcl
