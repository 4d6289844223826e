// output/ppASCtrl.h
#pragma once
#include "core/ppForms.h"
#include "core/ppTypes.h"

#include <QColor>
#include <QFrame>
#include <QList>
#include <QPointer>
#include <QString>
#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QScrollArea;
class QToolButton;
class TppAutoSearchField;
class TppAutoSearchPanel;

// The autosearch dialog a report shows before it prints: one panel per search criterion of the
// report (TppAutoSearchField), each a sentence "Show all data where the <field> <operator> <value>"
// with the editor the operator needs. The panels check what the user typed against the criterion's
// data type, show what is wrong beside the value and write the values back into the criterion.
//
// Values are read in the program's configured formats (vcl::FormatSettings: dates in its short
// date format, times in its long or short time format, numbers with its decimal and thousand
// separators), the same formats the criterion converts its values with afterwards, so that
// whatever the dialog accepts the report can read.

// ---- values ---------------------------------------------------------------------------------------

/// Checks `aText` as a search value of `aDataType`. An empty text is valid. Booleans start with
/// 0, 1, F, N, T or Y (any case); dates, times and date-times are read in the configured formats;
/// numbers are read without the configured thousand separator. Text, memo and other types take any
/// text. On failure `aMessage` is the text to show: for dates, times and numbers the text typed, a
/// blank and what it is not ("12a 不是一个合法的数字.").
bool ppValidateSearchValue(const QString &aText, TppDataType aDataType, QString &aMessage);

/// The value stored for a checked text: numbers lose the thousand separators that the check
/// allowed, so "1,000" is stored as 1000 and never read back as the two values 1 and 000; every
/// other text is stored as typed.
QString ppSearchValueToStore(const QString &aText, TppDataType aDataType);

// ---- marks -------------------------------------------------------------------------------------------

/// A small filled ellipse, 5 × 7 pixels: black beside a value that is required, red beside a value
/// that is wrong.
class TppSearchMark : public QWidget
{
public:
    TppSearchMark(const QColor &aColor, QWidget *aParent);
    const QColor &Color() const { return m_color; }

protected:
    void paintEvent(QPaintEvent *aEvent) override;

private:
    QColor m_color;
};

// ---- panels ------------------------------------------------------------------------------------------

/// How a panel kind is made: its virtual constructor. The notebook chooses one by the criterion's
/// operator and offers it to its panel-class hook, which may put a panel kind of its own in.
using TppAutoSearchPanelClass = TppAutoSearchPanel *(*)(QWidget *aOwner);

template <class T>
TppAutoSearchPanel *ppCreateSearchPanel(QWidget *aOwner)
{
    return new T(aOwner);
}

/// The panel kind for an operator: between panels for soBetween and soNotBetween, list panels for
/// soInList and soNotInList, simple panels for every other operator.
TppAutoSearchPanelClass ppSearchPanelClass(TppSearchOperatorType aOperator);

/// One criterion in the autosearch dialog. A panel is made with the dialog as its parent widget,
/// placed into the notebook's scroll box, bound to its criterion (not owned) and then built by
/// Init; it owns its controls. Positions follow the product's layout, in pixels from the panel's
/// corner.
///
/// The show-all check box ("显示字段<name>的所有数据.") is offered for criteria that are not
/// Mandatory; while it is checked the value controls are disabled and a click on one of them
/// unchecks it again, so the user can type.
class TppAutoSearchPanel : public QFrame
{
public:
    explicit TppAutoSearchPanel(QWidget *aOwner);

    TppAutoSearchField *AutoSearchField() const { return m_field; }
    void SetAutoSearchField(TppAutoSearchField *aField) { m_field = aField; }

    /// Disable or enable the sentence's labels; kinds add their value controls.
    virtual void DisableValues();
    virtual void EnableValues();
    /// True when `aPoint` (panel coordinates) lies on a value control, edges included.
    virtual bool PointInValueControl(const QPoint &aPoint) const = 0;
    /// The show-all check box changed: UpdateEnabled.
    virtual void ShowAllChanged();
    virtual int GetHeight() const;
    virtual int GetWidth() const;
    /// Builds the check box, the sentence (54 "Show all data where the" for the first panel of its
    /// container, else 55 "and the"; it sets the criterion's FirstField accordingly), the error
    /// mark and text (hidden) and the mandatory mark.
    virtual void Init();
    /// Values disabled while show-all is offered and checked, enabled otherwise.
    virtual void UpdateEnabled();
    /// The check box comes last in the tab order.
    virtual void SetTabOrder();
    /// Writes the panel's values into the criterion when they are valid; false (with the reason
    /// shown beside the value) when they are not. The base accepts.
    virtual bool ApplyValues();
    /// Gives the focus to the value control with its text selected.
    virtual void FocusValue() {}

    static bool ValidateValue(const QString &aText, TppDataType aDataType, QString &aMessage)
    {
        return ppValidateSearchValue(aText, aDataType, aMessage);
    }

    /// True while the show-all check box is offered and checked.
    bool ShowAllChecked() const;

    // The controls, for the dialog's descendants and the tests.
    QCheckBox *chkShowAll() const { return m_chkShowAll; }
    QLabel *lblDescription() const { return m_lblDescription; }
    QLabel *lblAlias() const { return m_lblAlias; }
    QLabel *lblOperator() const { return m_lblOperator; }
    TppSearchMark *shpError() const { return m_shpError; }
    QLabel *lblError() const { return m_lblError; }
    TppSearchMark *shpMandatory() const { return m_shpMandatory; }

protected:
    void mousePressEvent(QMouseEvent *aEvent) override;

    /// Shows `aMessage` in the error text at `aTextPos` and the error mark 3 pixels right of
    /// `aControl`, at its top.
    void ShowError(const QString &aMessage, const QWidget *aControl, const QPoint &aTextPos);
    void HideError();
    /// Checks one value edit: a Mandatory criterion needs a value (UI text 61), then the value
    /// must suit the data type. The error text goes to `aTextPos`.
    bool ValidateEdit(QLineEdit *aEdit, const QPoint &aTextPos);
    /// True when `aPoint` lies on `aControl`, edges included; false for a hidden control.
    static bool PointOn(const QWidget *aControl, const QPoint &aPoint);
    /// The user typed: the check box follows whether the panel still holds a value.
    void ValuesEdited();
    /// True when the panel holds no value at all (used for the check box).
    virtual bool ValuesEmpty() const { return true; }
    /// Places `aLabel` at `aLeft`, `aTop`, sized to its text.
    static void PlaceLabel(QLabel *aLabel, int aLeft, int aTop);
    /// Makes a line edit of the value row, `aWidth` wide, `aTop` from the panel's top.
    QLineEdit *MakeEdit(const char *aName, int aLeft, int aTop, int aWidth);

private:
    TppAutoSearchField *m_field = nullptr;
    QCheckBox *m_chkShowAll = nullptr;
    QLabel *m_lblDescription = nullptr;
    QLabel *m_lblAlias = nullptr;
    QLabel *m_lblOperator = nullptr;
    TppSearchMark *m_shpError = nullptr;
    QLabel *m_lblError = nullptr;
    TppSearchMark *m_shpMandatory = nullptr;
};

/// One value in one edit: "等于 [    ]". The blank operators show no edit.
class TppSimpleSearchPanel : public TppAutoSearchPanel
{
public:
    explicit TppSimpleSearchPanel(QWidget *aOwner) : TppAutoSearchPanel(aOwner) {}

    void DisableValues() override;
    void EnableValues() override;
    bool PointInValueControl(const QPoint &aPoint) const override;
    void ShowAllChanged() override;
    int GetWidth() const override;
    void Init() override;
    void SetTabOrder() override;
    bool ApplyValues() override;
    void FocusValue() override;

    QLineEdit *edtValue() const { return m_edtValue; }

protected:
    bool ValuesEmpty() const override;
    /// The edit takes a value (false for the blank operators, which hide it).
    bool TakesValue() const;

private:
    QLineEdit *m_edtValue = nullptr;
};

/// Two bounds: "在之间 [   ] 并且 [   ]". Both bounds or none: a single bound is refused with its
/// reason, never silently dropped.
class TppBetweenSearchPanel : public TppSimpleSearchPanel
{
public:
    explicit TppBetweenSearchPanel(QWidget *aOwner) : TppSimpleSearchPanel(aOwner) {}

    void DisableValues() override;
    void EnableValues() override;
    bool PointInValueControl(const QPoint &aPoint) const override;
    int GetWidth() const override;
    void Init() override;
    void SetTabOrder() override;
    bool ApplyValues() override;

    QLabel *lblAnd() const { return m_lblAnd; }
    QLineEdit *edtValue2() const { return m_edtValue2; }
    TppSearchMark *shpMandatory2() const { return m_shpMandatory2; }

protected:
    bool ValuesEmpty() const override;

private:
    QLabel *m_lblAnd = nullptr;
    QLineEdit *m_edtValue2 = nullptr;
    TppSearchMark *m_shpMandatory2 = nullptr;
};

/// A list of values: an edit with "加到列表" and "从列表删除" beside the list they fill. A value
/// still in the edit when OK is pressed joins the list (after the same check the add button
/// makes), so nothing typed is lost.
class TppInListSearchPanel : public TppSimpleSearchPanel
{
public:
    explicit TppInListSearchPanel(QWidget *aOwner) : TppSimpleSearchPanel(aOwner) {}

    void DisableValues() override;
    void EnableValues() override;
    bool PointInValueControl(const QPoint &aPoint) const override;
    int GetWidth() const override;
    void Init() override;
    void SetTabOrder() override;
    bool ApplyValues() override;

    /// The add button: a valid value not yet in the list (compared ignoring case) is appended and
    /// selected; the edit is emptied and focused. An invalid value stays in the edit with its
    /// reason shown. Answers whether the value was valid.
    bool AddValue();
    /// The remove button: the selected item goes; the selection stays at its index, or moves to
    /// the new last item.
    void RemoveValue();

    QListWidget *lbxValues() const { return m_lbxValues; }
    QToolButton *btnAdd() const { return m_btnAdd; }
    QToolButton *btnRemove() const { return m_btnRemove; }

protected:
    bool ValuesEmpty() const override;

private:
    bool ValidateList();

    QListWidget *m_lbxValues = nullptr;
    QToolButton *m_btnAdd = nullptr;
    QToolButton *m_btnRemove = nullptr;
};

// ---- notebook ----------------------------------------------------------------------------------------

/// Lays out one panel per criterion in a borderless scroll box on the dialog, in list order, each
/// under the one before, and measures the room they need (width of the widest, sum of the
/// heights). It gives every criterion its panel (SearchPanel) and the scroll box's page as its
/// ParentControl, and clears both when it goes; it frees the scroll box, and with it the panels.
class TppAutoSearchNotebook
{
public:
    /// `aForm` is the dialog: it holds the scroll box and is the owner the panels are made with.
    explicit TppAutoSearchNotebook(QWidget *aForm);
    ~TppAutoSearchNotebook();
    TppAutoSearchNotebook(const TppAutoSearchNotebook &) = delete;
    TppAutoSearchNotebook &operator=(const TppAutoSearchNotebook &) = delete;

    /// The report's criteria; not owned.
    void SetAutoSearchFields(const QList<TppAutoSearchField *> *aFields) { m_fields = aFields; }

    /// Makes the scroll box and a placed panel per criterion, then measures.
    void BuildPanels();
    /// The panel of `aField`: the kind for its operator, offered to OnGetPanelClass, made with the
    /// dialog as owner and announced to OnPanelCreated.
    TppAutoSearchPanel *CreatePanel(TppAutoSearchField *aField);
    /// True when every panel accepted its values; every panel is asked, so each shows its errors.
    bool ApplyValues();
    void FocusFirstPanel();

    bool MandatorySeen() const { return m_mandatorySeen; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    QScrollArea *ScrollBox() const { return m_scrollBox; }
    QList<TppAutoSearchPanel *> Panels() const;

    std::function<void(TppAutoSearchField *aField, TppAutoSearchPanelClass &aClass)> OnGetPanelClass;
    std::function<void(TppAutoSearchField *aField, TppAutoSearchPanel *aPanel)> OnPanelCreated;

private:
    void PlacePanel(TppAutoSearchPanel *aPanel, TppAutoSearchField *aField);

    QWidget *m_form = nullptr;
    const QList<TppAutoSearchField *> *m_fields = nullptr;
    QPointer<QScrollArea> m_scrollBox;
    QWidget *m_page = nullptr;
    bool m_mandatorySeen = false;
    int m_width = 0;
    int m_height = 0;
};

// ---- dialog ------------------------------------------------------------------------------------------

/// The autosearch dialog (form "ppAutoSearchDialog"), registered for TppCustomAutoSearchDialog by
/// the unit ppASDlg. The report hands it the criteria, calls Init and shows it modally; OK closes
/// it only when every panel accepted its values, which are then in the criteria; Cancel closes it
/// and writes nothing.
///
/// Size: 532 × 500 as designed; Init shrinks the height to the panels (never grows it: the panels
/// scroll instead) and sets the width to the panels' width, at least 438 and at most 1000.
class TppAutoSearchDialog : public TppCustomAutoSearchDialog
{
    VCL_CLASS(TppAutoSearchDialog, TppCustomAutoSearchDialog)
public:
    void create(vcl::Component *aOwner) override;
    void destroy() override;

    /// Caption UI text 65, legend 66, buttons 17 and 5.
    void LanguageChanged() override;
    /// Builds the panels once and sizes the dialog to them.
    void Init() override;

    /// A descendant may put its own panel kind in for a criterion; nothing here.
    virtual void GetPanelClass(TppAutoSearchField *aField, TppAutoSearchPanelClass &aClass);
    /// A descendant may adjust each panel once it is made; nothing here.
    virtual void PanelCreated(TppAutoSearchField *aField, TppAutoSearchPanel *aPanel);

    /// What OK does: closes with mrOk when every panel accepted its values, else stays open.
    void OK();

    TppAutoSearchNotebook *Notebook() const { return m_notebook; }
    QWidget *pnlBottom() const { return m_pnlBottom; }
    TppSearchMark *shpMandatory() const { return m_shpMandatory; }
    QLabel *lblMandatory() const { return m_lblMandatory; }
    QWidget *pnlButtons() const { return m_pnlButtons; }
    QPushButton *btnOK() const { return m_btnOK; }
    QPushButton *btnCancel() const { return m_btnCancel; }

protected:
    /// Each activation puts the focus into the first panel.
    void activate() override;

private:
    TppAutoSearchNotebook *m_notebook = nullptr;
    QWidget *m_pnlBottom = nullptr;
    TppSearchMark *m_shpMandatory = nullptr;
    QLabel *m_lblMandatory = nullptr;
    QWidget *m_pnlButtons = nullptr;
    QPushButton *m_btnOK = nullptr;
    QPushButton *m_btnCancel = nullptr;
};
