// output/ppASCtrl.cpp
// The autosearch panels: value checks, the three panel kinds and the notebook that lays them out.
#include "output/ppASCtrl.h"

#include "core/ppDB.h"
#include "core/ppUtils.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/FormatSettings.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// The product's layout, in pixels.
constexpr int kLeft = 8;
constexpr int kLabelTop = 29;
constexpr int kEditTop = 26;
constexpr int kEditHeight = 21;
constexpr int kLabelGap = 5;
constexpr int kSimpleEditWidth = 273;
constexpr int kBetweenEditWidth = 150;
constexpr int kListEditWidth = 200;
constexpr int kListEditTop = 53;
constexpr int kListWidth = 200;
constexpr int kListHeight = 131;
constexpr int kButtonWidth = 95;
constexpr int kButtonHeight = 25;
// Has room for edit and check box: the edit ends at 47, the box starts at 52 and with 17 pixels
// ends at 69.
constexpr int kSimpleHeight = 73;
// The list ends at 157, and the check box below it runs from 162 to 179.
constexpr int kListPanelHeight = 183;
constexpr int kMarkWidth = 5;
constexpr int kMarkHeight = 7;
constexpr int kCheckBoxHeight = 17;

/// UI text 90: both bounds of a between criterion are needed.
constexpr int kBothBoundsText = 90;

// Gives the first pixel past the widget, unlike QRect::right(), which is one less; gaps can be
// added to it directly.
int rightOf(const QWidget *aWidget) { return aWidget->x() + aWidget->width(); }
int bottomOf(const QWidget *aWidget) { return aWidget->y() + aWidget->height(); }

bool isNumberType(TppDataType aDataType)
{
    switch (aDataType) {
    case dtInteger:
    case dtLongint:
    case dtSingle:
    case dtDouble:
    case dtExtended:
    case dtCurrency: return true;
    default: return false;
    }
}

// The row has to exist: item() returns null for any other, and the result is used at once.
QString itemText(const QListWidget *aList, int aRow) { return aList->item(aRow)->text(); }
} // namespace

// ---- values ---------------------------------------------------------------------------------------

QString ppSearchValueToStore(const QString &aText, TppDataType aDataType)
{
    const vcl::FormatSettings &settings = vcl::formatSettings();
    // Only numbers lose their thousand separators: with a comma as separator "1,234.5" is stored
    // as "1234.5", while a text keeps its commas. If both separators are the same character,
    // stripping would remove the decimal sign too, so the text is left alone.
    if (!isNumberType(aDataType) || settings.thousandSeparator == settings.decimalSeparator)
        return aText;
    return ppRemoveChar(settings.thousandSeparator, aText);
}

// Empty text passes for each type, because whether a value is required is decided in ValidateEdit.
// aMessage is empty whenever the result is true.
bool ppValidateSearchValue(const QString &aText, TppDataType aDataType, QString &aMessage)
{
    aMessage.clear();
    if (aText.isEmpty())
        return true;
    // Returns false so that it can stand behind ||: the message is loaded only when the conversion
    // before it has failed.
    auto refuse = [&](int aTextNo) {
        aMessage = aText + u' ' + ppLoadStr(aTextNo);
        return false;
    };
    switch (aDataType) {
    case dtBoolean:
        // Only the first character counts, in either case, so "yes" passes as well as "Y".
        if (QStringLiteral("01FNTY").contains(aText[0].toUpper()))
            return true;
        aMessage = ppLoadStr(60);
        return false;
    case dtDate: {
        QDate date;
        return vcl::strToDate(aText, date) || refuse(56);
    }
    case dtTime: {
        QTime time;
        return vcl::strToTime(aText, time) || refuse(57);
    }
    case dtDateTime: {
        QDateTime dateTime;
        return vcl::strToDateTime(aText, dateTime) || refuse(58);
    }
    case dtInteger:
    case dtLongint: {
        // Read as the criterion reads its values afterwards.
        bool ok = false;
        // Only the success flag matters; the number is dropped. With a comma as thousand separator
        // "1,234" passes, while "1.5" and numbers beyond 64 bits are refused.
        ppSearchValueToStore(aText, aDataType).trimmed().toLongLong(&ok);
        return ok || refuse(59);
    }
    case dtSingle:
    case dtDouble:
    case dtExtended:
    case dtCurrency: {
        long double value = 0;
        return vcl::localeStrToFloat(ppSearchValueToStore(aText, aDataType).trimmed(), value) || refuse(59);
    }
    default: return true;
    }
}

// ---- marks -------------------------------------------------------------------------------------------

TppSearchMark::TppSearchMark(const QColor &aColor, QWidget *aParent) : QWidget(aParent), m_color(aColor)
{
    resize(kMarkWidth, kMarkHeight);
    // A click on a mark goes through to the panel below it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TppSearchMark::paintEvent(QPaintEvent *)
{
    vcl::guarded([this] {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_color);
        painter.drawEllipse(rect());
    });
}

// ---- panel kinds -------------------------------------------------------------------------------------

TppAutoSearchPanelClass ppSearchPanelClass(TppSearchOperatorType aOperator)
{
    // Returns a creating function, not an object; the notebook calls it with the parent. The blank
    // operators take the default too, and the simple panel then hides its edit.
    switch (aOperator) {
    case soBetween:
    case soNotBetween: return &ppCreateSearchPanel<TppBetweenSearchPanel>;
    case soInList:
    case soNotInList: return &ppCreateSearchPanel<TppInListSearchPanel>;
    default: return &ppCreateSearchPanel<TppSimpleSearchPanel>;
    }
}

// ---- TppAutoSearchPanel ------------------------------------------------------------------------------

TppAutoSearchPanel::TppAutoSearchPanel(QWidget *aOwner) : QFrame(aOwner)
{
    setObjectName(QStringLiteral("ppAutoSearchPanel"));
}

// The size is adjusted first because the next control in the line is placed from this label's
// right edge.
void TppAutoSearchPanel::PlaceLabel(QLabel *aLabel, int aLeft, int aTop)
{
    aLabel->adjustSize();
    aLabel->move(aLeft, aTop);
}

QLineEdit *TppAutoSearchPanel::MakeEdit(const char *aName, int aLeft, int aTop, int aWidth)
{
    auto *edit = new QLineEdit(this);
    edit->setObjectName(QString::fromLatin1(aName));
    edit->setGeometry(aLeft, aTop, aWidth, kEditHeight);
    // textEdited reports only typing, not setText, so loading a stored value in Init does not
    // touch the "show all" box.
    QObject::connect(edit, &QLineEdit::textEdited, this, [this] { vcl::guarded([this] { ValuesEdited(); }); });
    return edit;
}

// Builds what the panel kinds have in common; their own Init calls this first and adds its
// controls. The panel must already have its criterion and its parent. Labels are made from left to
// right, each placed from the width of the one before.
void TppAutoSearchPanel::Init()
{
    TppAutoSearchField *field = m_field;
    Q_ASSERT_X(field, "TppAutoSearchPanel::Init", "the notebook binds the criterion first");

    m_chkShowAll = new QCheckBox(ppLoadStrFmt(1033, {field->FieldAlias()}), this);
    m_chkShowAll->setObjectName(QStringLiteral("chkShowAll"));
    // The designed 17 pixels, or what the style needs for the font in use.
    m_chkShowAll->setGeometry(kLeft, 5, std::max(width(), 1),
                              std::max(kCheckBoxHeight, m_chkShowAll->sizeHint().height()));
    // A mandatory criterion cannot show all, so its box is hidden, and ShowAllChecked then answers
    // false whatever state was stored.
    m_chkShowAll->setVisible(!field->Mandatory());
    // Checked before the signal is connected: ShowAllChanged would otherwise reach value controls
    // that the derived Init has not made yet.
    m_chkShowAll->setChecked(field->ShowAllValues());
    QObject::connect(m_chkShowAll, &QCheckBox::toggled, this, [this] { vcl::guarded([this] { ShowAllChanged(); }); });

    // The first criterion starts the sentence; the others continue it.
    QWidget *container = parentWidget();
    const QList<TppAutoSearchPanel *> siblings =
        container ? container->findChildren<TppAutoSearchPanel *>(Qt::FindDirectChildrenOnly)
                  : QList<TppAutoSearchPanel *>();
    // The notebook gives panels their parent one at a time, so the first finds only itself here,
    // and later ones find it ahead of them.
    const bool first = siblings.isEmpty() || siblings.first() == this;
    field->SetFirstField(first);
    m_lblDescription = new QLabel(ppLoadStr(first ? 54 : 55), this);
    m_lblDescription->setObjectName(QStringLiteral("lblDescription"));
    PlaceLabel(m_lblDescription, kLeft, kLabelTop);

    m_lblAlias = new QLabel(field->FieldAlias(), this);
    m_lblAlias->setObjectName(QStringLiteral("lblAlias"));
    QPalette blue = m_lblAlias->palette();
    blue.setColor(QPalette::WindowText, Qt::blue);
    m_lblAlias->setPalette(blue);
    PlaceLabel(m_lblAlias, rightOf(m_lblDescription) + kLabelGap, kLabelTop);

    m_lblOperator = new QLabel(field->GetOperatorText(), this);
    m_lblOperator->setObjectName(QStringLiteral("lblOperator"));
    PlaceLabel(m_lblOperator, rightOf(m_lblAlias) + kLabelGap, kLabelTop);

    m_shpError = new TppSearchMark(Qt::red, this);
    m_shpError->setObjectName(QStringLiteral("shpError"));
    m_shpError->hide();
    m_lblError = new QLabel(this);
    m_lblError->setObjectName(QStringLiteral("lblError"));
    QPalette red = m_lblError->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    m_lblError->setPalette(red);
    m_lblError->hide();
    m_shpMandatory = new TppSearchMark(Qt::black, this);
    m_shpMandatory->setObjectName(QStringLiteral("shpMandatory"));
    m_shpMandatory->setVisible(field->Mandatory());
}

// isVisibleTo asks whether the box was hidden on purpose, so the answer is right even before the
// dialog appears. Before Init the box is null and the answer is false.
bool TppAutoSearchPanel::ShowAllChecked() const
{
    return m_chkShowAll && m_chkShowAll->isVisibleTo(this) && m_chkShowAll->isChecked();
}

void TppAutoSearchPanel::DisableValues()
{
    for (QLabel *label : {m_lblDescription, m_lblAlias, m_lblOperator})
        label->setEnabled(false);
}

void TppAutoSearchPanel::EnableValues()
{
    for (QLabel *label : {m_lblDescription, m_lblAlias, m_lblOperator})
        label->setEnabled(true);
}

void TppAutoSearchPanel::ShowAllChanged() { UpdateEnabled(); }

// Brings the controls in line with the box. It runs on each toggle and once from PlacePanel, since
// Init sets the box without a signal.
void TppAutoSearchPanel::UpdateEnabled()
{
    if (ShowAllChecked())
        DisableValues();
    else
        EnableValues();
}

int TppAutoSearchPanel::GetHeight() const { return height(); }
int TppAutoSearchPanel::GetWidth() const { return width(); }

void TppAutoSearchPanel::SetTabOrder() {}

// A panel kind that stores nothing thus never keeps the notebook from succeeding.
bool TppAutoSearchPanel::ApplyValues() { return true; }

// Typing a value clears the "show all" box and removing the last one sets it again. A change of
// the box runs ShowAllChanged, which enables or disables the value controls.
void TppAutoSearchPanel::ValuesEdited()
{
    if (m_chkShowAll && m_chkShowAll->isVisibleTo(this))
        m_chkShowAll->setChecked(ValuesEmpty());
}

// aPoint is in the coordinates of the control's parent, as geometry() is. A hidden control is
// never hit, and the edges count as inside.
bool TppAutoSearchPanel::PointOn(const QWidget *aControl, const QPoint &aPoint)
{
    if (!aControl || !aControl->isVisibleTo(aControl->parentWidget()))
        return false;
    const QRect r = aControl->geometry();
    return aPoint.x() >= r.x() && aPoint.x() <= r.x() + r.width() && aPoint.y() >= r.y() &&
           aPoint.y() <= r.y() + r.height();
}

void TppAutoSearchPanel::mousePressEvent(QMouseEvent *aEvent)
{
    // A disabled value control passes its clicks on to the panel: clicking it means the user
    // wants to type a value after all.
    vcl::guarded([&] {
        if (ShowAllChecked() && PointInValueControl(aEvent->position().toPoint()))
            m_chkShowAll->setChecked(false);
    });
    QFrame::mousePressEvent(aEvent);
}

// Text and mark are single objects per panel, so a new error replaces the one before.
void TppAutoSearchPanel::ShowError(const QString &aMessage, const QWidget *aControl, const QPoint &aTextPos)
{
    m_lblError->setText(aMessage);
    PlaceLabel(m_lblError, aTextPos.x(), aTextPos.y());
    m_lblError->show();
    m_shpError->move(rightOf(aControl) + 3, aControl->y());
    m_shpError->show();
    // The mandatory mark can sit at the same spot, 3 pixels right of the control; raising puts the
    // red mark over the black one.
    m_shpError->raise();
}

void TppAutoSearchPanel::HideError()
{
    m_lblError->hide();
    m_shpError->hide();
}

// A missing mandatory value is refused before any check by type. Success also removes an earlier
// error, so callers only have to stop on false.
bool TppAutoSearchPanel::ValidateEdit(QLineEdit *aEdit, const QPoint &aTextPos)
{
    QString message;
    bool valid = true;
    if (m_field->Mandatory() && aEdit->text().isEmpty()) {
        message = ppLoadStr(61);
        valid = false;
    } else {
        valid = ValidateValue(aEdit->text(), m_field->DataType(), message);
    }
    if (valid)
        HideError();
    else
        ShowError(message, aEdit, aTextPos);
    return valid;
}

// ---- TppSimpleSearchPanel ----------------------------------------------------------------------------

void TppSimpleSearchPanel::Init()
{
    // The edit is placed from the operator label, which the base class creates.
    TppAutoSearchPanel::Init();
    TppAutoSearchField *field = AutoSearchField();
    m_edtValue = MakeEdit("edtValue", rightOf(lblOperator()) + kLabelGap, kEditTop, kSimpleEditWidth);
    // One value shows as itself; a stored expression of several values shows as it stands.
    const QStringList values = TppAutoSearchField::SplitSearchExpression(field->SearchExpression());
    m_edtValue->setText(values.size() == 1 ? values.first() : field->SearchExpression());
    lblError()->move(m_edtValue->x() + 4, 8);
    // Moves the box from the top of the panel to below the edit but keeps the height Init worked
    // out for the style.
    chkShowAll()->setGeometry(m_edtValue->x(), bottomOf(m_edtValue) + 5, m_edtValue->width(), chkShowAll()->height());
    const TppSearchOperatorType op = field->SearchOperator();
    // These operators compare with nothing. Hiding the edit makes TakesValue false, which
    // ApplyValues, FocusValue and GetWidth rely on, and the sentence ends after the operator.
    if (op == soBlank || op == soNotBlank) {
        m_edtValue->hide();
        lblOperator()->setText(lblOperator()->text() + u'.');
        lblOperator()->adjustSize();
    }
    shpMandatory()->move(rightOf(m_edtValue) + 3, m_edtValue->y());
    // The height set here is what GetHeight returns and PlacePanel then fixes.
    resize(rightOf(m_edtValue) + 5, kSimpleHeight);
}

bool TppSimpleSearchPanel::TakesValue() const { return m_edtValue && m_edtValue->isVisibleTo(this); }

bool TppSimpleSearchPanel::ValuesEmpty() const { return m_edtValue->text().isEmpty(); }

void TppSimpleSearchPanel::DisableValues()
{
    TppAutoSearchPanel::DisableValues();
    m_edtValue->setEnabled(false);
}

void TppSimpleSearchPanel::EnableValues()
{
    TppAutoSearchPanel::EnableValues();
    m_edtValue->setEnabled(true);
}

bool TppSimpleSearchPanel::PointInValueControl(const QPoint &aPoint) const { return PointOn(m_edtValue, aPoint); }

// The base call comes first because it enables the edit, and FocusValue skips a disabled one.
void TppSimpleSearchPanel::ShowAllChanged()
{
    TppAutoSearchPanel::ShowAllChanged();
    if (!ShowAllChecked())
        FocusValue();
}

void TppSimpleSearchPanel::FocusValue()
{
    if (TakesValue() && m_edtValue->isEnabled()) {
        m_edtValue->setFocus();
        // With everything selected, the first key typed replaces the old value.
        m_edtValue->selectAll();
    }
}

// A hidden edit takes no room, so a blank operator's panel needs only the width of its sentence.
int TppSimpleSearchPanel::GetWidth() const
{
    return (TakesValue() ? rightOf(m_edtValue) : rightOf(lblOperator())) + 20;
}

void TppSimpleSearchPanel::SetTabOrder() { QWidget::setTabOrder(m_edtValue, chkShowAll()); }

bool TppSimpleSearchPanel::ApplyValues()
{
    const bool showAll = ShowAllChecked();
    // The blank operators take no value: there is nothing to check or to store.
    if (!TakesValue()) {
        AutoSearchField()->SetShowAllValues(showAll);
        return true;
    }
    // Show all skips the check but not the storing below, so the typed text is kept in the
    // criterion along with the flag.
    if (!showAll && !ValidateEdit(m_edtValue, QPoint(m_edtValue->x() + 4, 8)))
        return false;
    TppAutoSearchField *field = AutoSearchField();
    field->SetSearchExpression(
        TppAutoSearchField::JoinSearchValues({ppSearchValueToStore(m_edtValue->text(), field->DataType())}));
    field->SetShowAllValues(showAll);
    return true;
}

// ---- TppBetweenSearchPanel ---------------------------------------------------------------------------

void TppBetweenSearchPanel::Init()
{
    // The simple panel has laid out one wide edit; it is narrowed here, and everything to its
    // right is placed anew.
    TppSimpleSearchPanel::Init();
    TppAutoSearchField *field = AutoSearchField();
    QLineEdit *first = edtValue();
    first->resize(kBetweenEditWidth, first->height());
    m_lblAnd = new QLabel(ppLoadStr(62), this);
    m_lblAnd->setObjectName(QStringLiteral("lblAnd"));
    PlaceLabel(m_lblAnd, rightOf(first) + 10, kLabelTop);
    m_edtValue2 = MakeEdit("edtValue2", rightOf(m_lblAnd) + 10, kEditTop, kBetweenEditWidth);
    const QStringList values = TppAutoSearchField::SplitSearchExpression(field->SearchExpression());
    // Replaces the text the simple panel set, which for two stored values is the whole expression.
    // value() gives an empty string for a bound that is missing.
    first->setText(values.value(0));
    m_edtValue2->setText(values.value(1));
    shpError()->move(rightOf(m_edtValue2) + 5, m_edtValue2->y());
    shpMandatory()->move(rightOf(first) + 3, first->y());
    m_shpMandatory2 = new TppSearchMark(Qt::black, this);
    m_shpMandatory2->setObjectName(QStringLiteral("shpMandatory2"));
    m_shpMandatory2->move(rightOf(m_edtValue2) + 3, m_edtValue2->y());
    // Both bounds carry a mark when the criterion is mandatory, since ValidateEdit then refuses
    // either one empty.
    m_shpMandatory2->setVisible(field->Mandatory());
    chkShowAll()->setGeometry(first->x(), bottomOf(first) + 5, rightOf(m_edtValue2) - first->x(), chkShowAll()->height());
    resize(rightOf(m_edtValue2) + 5, kSimpleHeight);
}

bool TppBetweenSearchPanel::ValuesEmpty() const
{
    return edtValue()->text().isEmpty() && m_edtValue2->text().isEmpty();
}

void TppBetweenSearchPanel::DisableValues()
{
    TppSimpleSearchPanel::DisableValues();
    m_lblAnd->setEnabled(false);
    m_edtValue2->setEnabled(false);
}

void TppBetweenSearchPanel::EnableValues()
{
    TppSimpleSearchPanel::EnableValues();
    m_lblAnd->setEnabled(true);
    m_edtValue2->setEnabled(true);
}

bool TppBetweenSearchPanel::PointInValueControl(const QPoint &aPoint) const
{
    return PointOn(edtValue(), aPoint) || PointOn(m_edtValue2, aPoint);
}

int TppBetweenSearchPanel::GetWidth() const { return rightOf(m_edtValue2) + 20; }

// The second bound goes between the first and the check box, so the Tab key follows the sentence.
void TppBetweenSearchPanel::SetTabOrder()
{
    QWidget::setTabOrder(edtValue(), m_edtValue2);
    QWidget::setTabOrder(m_edtValue2, chkShowAll());
}

bool TppBetweenSearchPanel::ApplyValues()
{
    TppAutoSearchField *field = AutoSearchField();
    const bool showAll = ShowAllChecked();
    field->SetShowAllValues(showAll);
    // Unlike the simple panel, this one leaves the stored expression as it was when all values are
    // shown.
    if (showAll)
        return true;
    QLineEdit *first = edtValue();
    // Stops at the first refused bound. Checking the second as well could hide the first one's
    // message, because ValidateEdit calls HideError on success.
    if (!ValidateEdit(first, QPoint(first->x() + 4, 8)) || !ValidateEdit(m_edtValue2, QPoint(m_edtValue2->x() + 4, 8)))
        return false;
    // One bound alone is no range: say so at the empty one instead of showing all data.
    if (first->text().isEmpty() != m_edtValue2->text().isEmpty()) {
        QLineEdit *empty = first->text().isEmpty() ? first : m_edtValue2;
        ShowError(ppLoadStr(kBothBoundsText), empty, QPoint(empty->x() + 4, 8));
        return false;
    }
    // At this point the bounds are both empty or both filled, so testing one is enough.
    if (first->text().isEmpty())
        field->SetSearchExpression(QString());
    else
        field->SetSearchExpression(TppAutoSearchField::JoinSearchValues(
            {ppSearchValueToStore(first->text(), field->DataType()),
             ppSearchValueToStore(m_edtValue2->text(), field->DataType())}));
    return true;
}

// ---- TppInListSearchPanel ----------------------------------------------------------------------------

void TppInListSearchPanel::Init()
{
    TppSimpleSearchPanel::Init();
    TppAutoSearchField *field = AutoSearchField();
    QLineEdit *edit = edtValue();
    edit->setGeometry(lblDescription()->x(), kListEditTop, kListEditWidth, edit->height());
    // The simple panel put the stored expression here. Stored values belong in the list, and text
    // left in the edit would be added as a new value by ApplyValues.
    edit->clear();
    lblError()->move(edit->x() + 4, bottomOf(edit) + 4);
    shpError()->move(rightOf(edit) + 5, edit->y());
    lblOperator()->setText(lblOperator()->text() + u':');
    lblOperator()->adjustSize();

    m_btnAdd = new QToolButton(this);
    m_btnAdd->setObjectName(QStringLiteral("btnAdd"));
    m_btnAdd->setText(ppLoadStr(63));
    m_btnAdd->setGeometry(rightOf(edit) + 15, kListEditTop, kButtonWidth, kButtonHeight);
    m_btnRemove = new QToolButton(this);
    m_btnRemove->setObjectName(QStringLiteral("btnRemove"));
    m_btnRemove->setText(ppLoadStr(64));
    m_btnRemove->setGeometry(rightOf(edit) + 15, 85, kButtonWidth, kButtonHeight);

    m_lbxValues = new QListWidget(this);
    m_lbxValues->setObjectName(QStringLiteral("lbxValues"));
    // A long operator text may reach past the buttons, and the list starts right of whichever
    // extends further. With the buttons deciding, the edit ends at 208, they end at 318 and the
    // list starts at 328.
    const int listLeft = std::max(rightOf(m_btnAdd) + 10, rightOf(lblOperator()) + 10);
    m_lbxValues->setGeometry(listLeft, kEditTop, kListWidth, kListHeight);
    m_lbxValues->addItems(TppAutoSearchField::SplitSearchExpression(field->SearchExpression()));

    shpMandatory()->move(rightOf(m_lbxValues) + 3, m_lbxValues->y());
    // Sits below the list here, not below the edit where the simple panel placed it.
    chkShowAll()->setGeometry(m_lbxValues->x(), bottomOf(m_lbxValues) + 5, m_lbxValues->width(), chkShowAll()->height());
    resize(rightOf(m_lbxValues) + 5, kListPanelHeight);

    QObject::connect(m_btnAdd, &QToolButton::clicked, this, [this] { vcl::guarded([this] { AddValue(); }); });
    QObject::connect(m_btnRemove, &QToolButton::clicked, this, [this] { vcl::guarded([this] { RemoveValue(); }); });
}

// Clearing the edit does not bring "show all" back while the list still holds values.
bool TppInListSearchPanel::ValuesEmpty() const
{
    return edtValue()->text().isEmpty() && m_lbxValues->count() == 0;
}

void TppInListSearchPanel::DisableValues()
{
    TppSimpleSearchPanel::DisableValues();
    for (QWidget *control : std::initializer_list<QWidget *>{m_btnAdd, m_btnRemove, m_lbxValues})
        control->setEnabled(false);
}

void TppInListSearchPanel::EnableValues()
{
    TppSimpleSearchPanel::EnableValues();
    for (QWidget *control : std::initializer_list<QWidget *>{m_btnAdd, m_btnRemove, m_lbxValues})
        control->setEnabled(true);
}

// The buttons and the list count too: a click on any of them while disabled clears the "show all"
// box.
bool TppInListSearchPanel::PointInValueControl(const QPoint &aPoint) const
{
    return PointOn(edtValue(), aPoint) || PointOn(m_lbxValues, aPoint) || PointOn(m_btnAdd, aPoint) ||
           PointOn(m_btnRemove, aPoint);
}

int TppInListSearchPanel::GetWidth() const { return rightOf(m_lbxValues) + 20; }

// Each call puts its second control right after its first, so the chain has to be built in this
// order.
void TppInListSearchPanel::SetTabOrder()
{
    QWidget::setTabOrder(edtValue(), m_btnAdd);
    QWidget::setTabOrder(m_btnAdd, m_btnRemove);
    QWidget::setTabOrder(m_btnRemove, m_lbxValues);
    QWidget::setTabOrder(m_lbxValues, chkShowAll());
}

// False means only that the value was refused. A value already in the list is not added again but
// still gives true, and the edit is cleared for the next one.
bool TppInListSearchPanel::AddValue()
{
    QLineEdit *edit = edtValue();
    if (!ValidateEdit(edit, QPoint(edit->x() + 4, bottomOf(edit) + 4)))
        return false;
    // Compared and kept in stored form, so "1,000" matches an existing "1000" where the comma
    // separates thousands.
    const QString value = ppSearchValueToStore(edit->text(), AutoSearchField()->DataType());
    if (!value.isEmpty()) {
        bool known = false;
        for (int row = 0; row < m_lbxValues->count() && !known; ++row)
            known = itemText(m_lbxValues, row).compare(value, Qt::CaseInsensitive) == 0;
        if (!known) {
            m_lbxValues->addItem(value);
            m_lbxValues->setCurrentRow(m_lbxValues->count() - 1);
        }
    }
    edit->clear();
    edit->setFocus();
    return true;
}

void TppInListSearchPanel::RemoveValue()
{
    const int row = m_lbxValues->currentRow();
    if (row >= 0 && row < m_lbxValues->count()) {
        // takeItem removes the item from the list and hands it to the caller, who has to delete
        // it.
        delete m_lbxValues->takeItem(row);
        // Selects the entry that moved up, or the new last one: removing row 2 of three selects
        // row 1, so repeated clicks go on removing.
        if (m_lbxValues->count() > 0)
            m_lbxValues->setCurrentRow(std::min(row, m_lbxValues->count() - 1));
    }
    m_lbxValues->setFocus();
}

// Checks the number of entries, not their content; AddValue has checked typed values one by one.
bool TppInListSearchPanel::ValidateList()
{
    if (AutoSearchField()->Mandatory() && m_lbxValues->count() == 0) {
        ShowError(ppLoadStr(61), m_lbxValues, QPoint(m_lbxValues->x(), bottomOf(m_lbxValues) + 4));
        return false;
    }
    HideError();
    return true;
}

bool TppInListSearchPanel::ApplyValues()
{
    TppAutoSearchField *field = AutoSearchField();
    const bool showAll = ShowAllChecked();
    // A value typed but not yet added is what the user means too.
    if (!showAll && !edtValue()->text().isEmpty() && !AddValue())
        return false;
    // Comes after the pending value is added, so one typed value is enough for a mandatory
    // criterion.
    if (!ValidateList())
        return false;
    QStringList values;
    for (int row = 0; row < m_lbxValues->count(); ++row)
        values << itemText(m_lbxValues, row);
    const QString expression = TppAutoSearchField::JoinSearchValues(values);
    field->SetSearchExpression(expression);
    field->SetShowAllValues(showAll);
    // Looks at the joined text once more, as ValidateList has only counted entries.
    return !(field->Mandatory() && expression.isEmpty() && !showAll);
}

// ---- TppAutoSearchNotebook ---------------------------------------------------------------------------

TppAutoSearchNotebook::TppAutoSearchNotebook(QWidget *aForm) : m_form(aForm) {}

// The criteria hold plain pointers to their panel and its parent; these are cleared before the
// scroll box takes the page and its panels with it.
TppAutoSearchNotebook::~TppAutoSearchNotebook()
{
    if (m_fields)
        for (TppAutoSearchField *field : *m_fields) {
            field->SearchPanel = nullptr;
            field->ParentControl = nullptr;
        }
    delete m_scrollBox.data();
}

void TppAutoSearchNotebook::BuildPanels()
{
    m_scrollBox = new QScrollArea(m_form);
    m_scrollBox->setObjectName(QStringLiteral("sbxPanels"));
    m_scrollBox->setFrameShape(QFrame::NoFrame);
    m_scrollBox->setWidgetResizable(true);
    // Made without a parent because setWidget hands the page to the scroll box.
    m_page = new QWidget;
    m_page->setObjectName(QStringLiteral("pnlPanels"));
    auto *layout = new QVBoxLayout(m_page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The stretch stays last and takes the spare height, so the panels gather at the top.
    layout->addStretch(1);
    m_scrollBox->setWidget(m_page);

    m_mandatorySeen = false;
    if (!m_fields)
        return;
    // Each criterion has a parent before the first panel is made. PlacePanel reads ParentControl
    // again, so one changed in the meantime puts its panel there, outside the column.
    for (TppAutoSearchField *field : *m_fields)
        field->ParentControl = m_page;
    for (TppAutoSearchField *field : *m_fields) {
        PlacePanel(CreatePanel(field), field);
        m_mandatorySeen = m_mandatorySeen || field->Mandatory();
    }
    m_width = 0;
    m_height = 0;
    for (TppAutoSearchPanel *panel : Panels()) {
        // Panels stack, so the widest gives the width and the heights add up: 400 by 73 and 550 by
        // 183 need 550 by 256.
        m_width = std::max(m_width, panel->GetWidth());
        m_height += panel->GetHeight();
    }
}

// Both handlers run before Init, so OnPanelCreated receives a panel that has neither criterion nor
// controls yet.
TppAutoSearchPanel *TppAutoSearchNotebook::CreatePanel(TppAutoSearchField *aField)
{
    TppAutoSearchPanelClass panelClass = ppSearchPanelClass(aField->SearchOperator());
    if (OnGetPanelClass)
        OnGetPanelClass(aField, panelClass);
    TppAutoSearchPanel *panel = panelClass(m_form);
    aField->SearchPanel = panel;
    if (OnPanelCreated)
        OnPanelCreated(aField, panel);
    return panel;
}

void TppAutoSearchNotebook::PlacePanel(TppAutoSearchPanel *aPanel, TppAutoSearchField *aField)
{
    // The order is fixed: Init looks for siblings under the parent and reads the criterion, while
    // tab order and enabling need the controls Init makes.
    aPanel->setParent(aField->ParentControl);
    aPanel->SetAutoSearchField(aField);
    aPanel->Init();
    aPanel->SetTabOrder();
    aPanel->UpdateEnabled();
    // Each panel lies under the one before, as tall as it needs and never narrower than its
    // controls: a dialog too narrow for them scrolls.
    aPanel->setFixedHeight(aPanel->GetHeight());
    aPanel->setMinimumWidth(aPanel->GetWidth());
    auto *layout = static_cast<QVBoxLayout *>(m_page->layout());
    // The last item is the stretch, so the panel goes in just before it.
    if (aField->ParentControl == m_page)
        layout->insertWidget(layout->count() - 1, aPanel);
    // Setting a new parent hides a widget in Qt, so it has to be shown again.
    aPanel->show();
}

// Follows the order of the criteria. One without a panel, or with some other kind of object in
// SearchPanel, is left out.
QList<TppAutoSearchPanel *> TppAutoSearchNotebook::Panels() const
{
    QList<TppAutoSearchPanel *> panels;
    if (m_fields)
        for (TppAutoSearchField *field : *m_fields)
            if (auto *panel = dynamic_cast<TppAutoSearchPanel *>(field->SearchPanel))
                panels << panel;
    return panels;
}

bool TppAutoSearchNotebook::ApplyValues()
{
    bool all = true;
    // The panel's call stands left of && so that it runs even after an earlier failure: each panel
    // shows its own error, and valid ones still store their values.
    for (TppAutoSearchPanel *panel : Panels())
        all = panel->ApplyValues() && all;
    return all;
}

// Only the first panel is tried; if its edit is disabled or hidden, the focus does not move on to
// the next.
void TppAutoSearchNotebook::FocusFirstPanel()
{
    const QList<TppAutoSearchPanel *> panels = Panels();
    if (!panels.isEmpty())
        panels.first()->FocusValue();
}
