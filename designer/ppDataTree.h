// designer/ppDataTree.h
// The data tree tool window: the pipelines the report can reach and the fields of the chosen one;
// fields dragged onto a band become labels and data components arranged as a table or a form
// (the automatic layout), with the choices of the Layout page kept in section "AutoLayout".
#pragma once

#include "designer/ppToolWn.h"
#include "designer/ppTreeVw.h"

#include "platform/vcl/Graphics.h"

#include <QImage>
#include <QObject>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

class QCheckBox;
class QComboBox;
class QLabel;
class QMimeData;
class QPushButton;
class QRadioButton;
class QTabWidget;
class TppBand;
class TppComponent;
class TppField;

// ---- the arrangement, as pure geometry ---------------------------------------------------------------

/// One created component as the arrangement sees it, in screen pixels within its band.
struct TppLayoutBox
{
    int Band = 0;          ///< the band, by the caller's numbering
    QRect Bounds;
    int FontHeight = 0;    ///< the absolute pixel height of the component's font
    bool LeftAligned = false;
    bool ParentHeight = false;
    bool ToBack = false;
};

/// Arranges the components made for dropped fields from the drop point; used for one drop.
class TppAutoLayout
{
public:
    virtual ~TppAutoLayout() = default;
    QList<TppLayoutBox> Labels, LabelGrids, Fields, FieldGrids;
    QPoint DropPoint;
    std::function<int(int aBand)> BandHeight = [](int) { return 0; };
    std::function<int(int aBand)> BandWidth = [](int) { return 0; };
    /// The band after aBand in the report's band list; -1 when none.
    std::function<int(int aBand)> NextBand = [](int) { return -1; };

    virtual QPoint GetLabelStart() = 0;
    virtual QPoint GetFieldStart() = 0;
    virtual void Layout() = 0;
    bool HasLabels() const { return !Labels.isEmpty(); }
    bool HasFields() const { return !Fields.isEmpty(); }
    bool HasLabelGrids() const { return !LabelGrids.isEmpty(); }
    bool HasFieldGrids() const { return !FieldGrids.isEmpty(); }
    int RowCount() const { return int(HasFields() ? Fields.size() : Labels.size()); }
};

/// Labels in a row, fields in a row below, one column per field.
class TppAutoLayoutTabular : public TppAutoLayout
{
public:
    QPoint GetLabelStart() override;
    QPoint GetFieldStart() override;
    void Layout() override;
};

/// Labels in a column, fields in a column to their right, rows bottom-aligned 4 pixels apart.
class TppAutoLayoutVertical : public TppAutoLayout
{
public:
    QPoint GetLabelStart() override;
    QPoint GetFieldStart() override;
    void Layout() override;
    int RowHeight(int aRow) const;
};

/// Where dropped fields' components come from: the report wizard's layout factory once it is in
/// place; until then labels, DB texts and shapes made through the report's component factory.
class TppFieldComponentFactory
{
public:
    virtual ~TppFieldComponentFactory() = default;
    virtual TppComponent *CreateFieldLabel(TppCustomReport *aReport, TppBand *aBand, TppField *aField, vcl::Font *aFont);
    virtual TppComponent *CreateDataComponent(TppCustomReport *aReport, TppBand *aBand, TppField *aField, vcl::Font *aFont);
    virtual TppComponent *CreateGridShape(TppCustomReport *aReport, TppComponent *aComponent);
};

/// Makes the factory of each new data tree window; null restores the report's component factory.
/// The dialogs layer installs the report wizard's layout factory through it at start-up.
using TppFieldComponentFactoryMaker = std::function<std::unique_ptr<TppFieldComponentFactory>()>;
void ppSetFieldComponentFactoryMaker(TppFieldComponentFactoryMaker aMaker);
std::unique_ptr<TppFieldComponentFactory> ppMakeFieldComponentFactory();

// ---- the Layout page ---------------------------------------------------------------------------------

/// The picture of the Layout page: a sample band and a zoom box showing the chosen arrangement.
class TppAutoLayoutBitmap
{
public:
    static constexpr int kWidth = 210;
    static constexpr int kHeight = 145;
    vcl::Font LabelFont, FieldFont;
    bool CreateLabels = true, CreateFields = true, LabelGrid = false, FieldGrid = false, Tabular = true;
    QImage Draw() const;
};

/// The controls of the Layout page and its picture.
class TppAutoLayoutManager
{
public:
    /// The room the controls take on their page, in pixels: the picture's frame ends there.
    static constexpr QSize kPageExtent{168, 274};

    TppAutoLayoutManager(QWidget *aPage);
    bool CreateLabels() const;
    bool CreateFields() const;
    bool LabelGrid() const;
    bool FieldGrid() const;
    bool IsTabular() const;
    const vcl::Font &LabelFont() const { return m_bitmap.LabelFont; }
    const vcl::Font &FieldFont() const { return m_bitmap.FieldFont; }
    void SetCreateLabels(bool aValue);
    void SetCreateFields(bool aValue);
    void SetLabelGrid(bool aValue);
    void SetFieldGrid(bool aValue);
    void SetLabelFont(const vcl::Font &aFont);
    void SetFieldFont(const vcl::Font &aFont);
    void SetLayoutType(int aValue);
    void SetCaptions(int aLanguageIndex);
    void UpdateControls();
    void UpdatePicture();
    const QImage &Picture() const { return m_picture; }
    QRadioButton *AllOption() const { return m_all; }
    QRadioButton *LabelsOption() const { return m_labels; }
    QRadioButton *FieldsOption() const { return m_fields; }
    QCheckBox *LabelGridBox() const { return m_labelGrid; }
    QCheckBox *FieldGridBox() const { return m_fieldGrid; }
    QComboBox *StyleBox() const { return m_style; }

    std::function<void()> OnChange;

private:
    TppAutoLayoutBitmap m_bitmap;
    QImage m_picture;
    QLabel *m_pictureLabel = nullptr;
    QLabel *m_createHeading = nullptr, *m_styleHeading = nullptr, *m_labelFontLink = nullptr, *m_fieldFontLink = nullptr;
    QComboBox *m_style = nullptr;
    QRadioButton *m_all = nullptr, *m_labels = nullptr, *m_fields = nullptr;
    QCheckBox *m_labelGrid = nullptr, *m_fieldGrid = nullptr;
    QPushButton *m_labelFontButton = nullptr, *m_fieldFontButton = nullptr;
};

// ---- the Data page and the window -----------------------------------------------------------------------

/// The explorer of the Data page: pipelines above, the fields of the chosen one below, several
/// fields selectable at once and remembered in the order the user selected them.
class TppDataExplorer : public QObject, public TppCustomReportExplorer
{
public:
    explicit TppDataExplorer(QWidget *aParent);
    /// The selected fields in the order they were selected.
    QList<TppField *> GetSelectedFields() const;

protected:
    bool eventFilter(QObject *aWatched, QEvent *aEvent) override;

private:
    void selectionChanged();
    QList<QTreeWidgetItem *> m_selectionOrder;
    QPoint m_pressPoint;
    bool m_pressed = false;
};

/// The private drag format of fields dragged from the data tree: the pipeline's user name on the first
/// line, then one field name a line.
inline constexpr const char *kppDataTreeMimeType = "application/x-folionex-datatree-fields";
/// The drag data for aFields (selectable ones only); null when none is selectable.
QMimeData *ppCreateFieldDragData(const QList<TppField *> &aFields);

/// The designer's data tree tool window ("DataTree").
class TppDataTreeWindow : public TppToolWindow
{
public:
    explicit TppDataTreeWindow(QWidget *aParent = nullptr);
    ~TppDataTreeWindow() override;

    void SetLanguageIndex(int aIndex) override;
    void LoadSettings(TppIniStorage *aStorage) override;
    void SaveSettings(TppIniStorage *aStorage) override;

    TppCustomReport *Report() const { return m_report; }
    void SetReport(TppCustomReport *aReport);
    void Refresh();
    /// Creates and arranges the components for the selected fields from (aX, aY) in aBand's screen
    /// pixels; every created component is appended to aList.
    void DropFields(TppBand *aBand, int aX, int aY, QList<TppComponent *> &aList);
    QList<TppField *> GetSelectedFields() const { return m_explorer->GetSelectedFields(); }
    /// The drag data of the selected fields; null when none is selectable.
    QMimeData *CreateDragData() const { return ppCreateFieldDragData(GetSelectedFields()); }

    TppDataExplorer *Explorer() const { return m_explorer.get(); }
    QTabWidget *Pages() const { return m_pages; }
    TppAutoLayoutManager *LayoutManager() const { return m_layout.get(); }
    /// Builds the Layout page on first use, as leaving the Data page does.
    void EnsureLayoutPage();

    vcl::Font LabelFont, FieldFont;
    int LayoutType = 1;
    bool CreateLabels = true, CreateFields = true, LabelGrid = false, FieldGrid = false;
    /// The component factory of drops; replaceable.
    std::unique_ptr<TppFieldComponentFactory> Factory;
    /// Asked for every created component as palette creation asks; a component refused is freed.
    std::function<bool(TppComponent *)> OnValidateComponent;

protected:
    void showEvent(QShowEvent *aEvent) override;

private:
    TppCustomReport *m_report = nullptr;
    QTabWidget *m_pages = nullptr;
    QWidget *m_layoutPage = nullptr;
    std::unique_ptr<TppDataExplorer> m_explorer;
    std::unique_ptr<TppAutoLayoutManager> m_layout;
    QAction *m_refreshItem = nullptr;
};

/// The toolbar manager's creation function for the "DataTree" tool window.
TppToolWindow *ppCreateDataTreeWindow(QWidget *aParent);
