// dialogs/ppPgSDlg.h
#pragma once
#include "core/ppForms.h"

#include <QImage>
#include <QLine>
#include <QList>
#include <QPointer>
#include <QRect>
#include <QTableWidget>
#include <QWidget>

#include <optional>
#include <utility>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTabWidget;
class TppBand;
class TppCustomReport;
class TppDetailBand;
class TppPageDef;
class TppPrinterSetup;

// The page setup dialog (unit ppPgSDlg): printer, paper, bins, columns, row spacing and margins of
// a report, edited in place with a page picture that follows every change; Cancel puts back what
// the report had when the dialog opened.

/// Where the page picture draws a page: the sheet, the printable area and one dash per column and
/// line. `drawn` is false when the page has no size to draw.
struct TppPagePicture
{
    bool drawn = false;
    QRect sheet;
    QRect textArea;
    QList<QLine> dashes;
};

/// Lays out the page picture in a control of aSize: the sheet as large as fits with the page's
/// proportions, its margins scaled, and the text lines as dashes, one per column (9 pixels wide
/// with one column), every 5 pixels (8 with row spacing). A printable area too narrow for the
/// columns shows no dashes.
TppPagePicture ppLayoutPagePicture(const QSize &aSize, const TppPageDef &aPageDef, int aColumns, double aRowSpacing);

/// The page picture of the dialog: an off-screen bitmap of ppLayoutPagePicture.
class TppPageImage : public QWidget
{
public:
    explicit TppPageImage(QWidget *aParent = nullptr);
    ~TppPageImage() override;
    /// Copies the page definition and rebuilds.
    void SetPageDef(const TppPageDef *aPageDef);
    /// Stores both and rebuilds.
    void SetColumns(int aColumns, double aRowSpacing);
    int Columns() const { return m_columns; }
    double RowSpacing() const { return m_rowSpacing; }
    const TppPageDef *PageDef() const { return m_pageDef; }
    const QImage &Bitmap() const { return m_bitmap; }
    const TppPagePicture &Picture() const { return m_picture; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void Rebuild();

    TppPageDef *m_pageDef = nullptr;
    int m_columns = 1;
    double m_rowSpacing = 0;
    QImage m_bitmap;
    TppPagePicture m_picture;
};

/// The grid of column positions: heading row "列 i", editable positions below, painted as boxes
/// while disabled.
class TppColumnPositionsGrid : public QTableWidget
{
public:
    explicit TppColumnPositionsGrid(QWidget *aParent = nullptr);
};

class TppPageSetupDialog : public TppCustomPageSetupDialog
{
    VCL_CLASS(TppPageSetupDialog, TppCustomPageSetupDialog)
public:
    void create(vcl::Component *aOwner) override;
    void destroy() override;
    void ReportAssigned() override;
    void LanguageChanged() override;

    TppCustomReport *EditedReport() const { return m_report; }
    TppPrinterSetup *Setup() const { return m_setup; }
    /// The column positions the grid shows, in the report's units.
    const QStringList &WorkingPositions() const { return m_positions; }
    double PaperStep() const { return m_paperStep; }
    double SmallStep() const { return m_smallStep; }

    // The operations and handlers; the controls call them, tests may too.
    void ShowPrinter();
    void ShowPaper();
    /// What must stay as it is for the paper box to keep showing "Custom": page size and printer.
    std::pair<QSize, QString> customKey() const;
    void ShowLayout();
    void FillPositionsGrid();
    void RecomputeColumnPositions();
    void cbxPrinterNamesChange();
    void edtDocumentNameExit();
    void edtCopiesExit();
    void CopiesUpDown(int aDirection);
    void cbxCollateClick();
    void cbxDuplexChange();
    void cbxPaperNamesChange();
    void edtPaperSizeExit(QLineEdit *aEdit);
    void PaperSizeUpDown(QLineEdit *aEdit, int aDirection);
    void OrientationClick(bool aLandscape);
    void lbxBinNamesClick();
    void edtColumnsExit();
    void ColumnsUpDown(int aDirection);
    void edtColumnWidthExit();
    void ColumnWidthUpDown(int aDirection);
    void cbxColumnTraversalChange();
    void edtRowSpacingExit();
    void RowSpacingUpDown(int aDirection);
    void edtMarginExit(QLineEdit *aEdit);
    void MarginUpDown(QLineEdit *aEdit, int aDirection);
    /// A position typed into the grid's cell of column aColumn (from 1).
    void GridCellCommitted(int aColumn);
    /// OK: commits the edit being typed in; the dialog closes unless that showed a warning.
    void btnOKClick();
    /// Cancel: the report gets back its printer setup, columns, positions, column width, row
    /// spacing and traversal of the time it was assigned.
    void btnCancelClick();

    QTabWidget *pgcPageSetup = nullptr;
    QComboBox *cbxPrinterNames = nullptr;
    QLineEdit *edtDocumentName = nullptr;
    QLineEdit *edtCopies = nullptr;
    QCheckBox *cbxCollate = nullptr;
    QLabel *lblCollate = nullptr;
    QComboBox *cbxDuplex = nullptr;
    QComboBox *cbxPaperNames = nullptr;
    QLineEdit *edtPaperWidth = nullptr;
    QLineEdit *edtPaperHeight = nullptr;
    QGroupBox *gbxOrientation = nullptr;
    QRadioButton *rdbPortrait = nullptr;
    QRadioButton *rdbLandscape = nullptr;
    QLabel *imgPortrait = nullptr;
    QLabel *imgLandScape = nullptr;
    QListWidget *lbxBinNames = nullptr;
    QLineEdit *edtColumns = nullptr;
    QLineEdit *edtColumnWidth = nullptr;
    TppUpDown *udColumnWidth = nullptr;
    TppColumnPositionsGrid *grdColPositions = nullptr;
    QComboBox *cbxColumnTraversal = nullptr;
    QLineEdit *edtRowSpacing = nullptr;
    QLineEdit *edtMarginTop = nullptr;
    QLineEdit *edtMarginBottom = nullptr;
    QLineEdit *edtMarginLeft = nullptr;
    QLineEdit *edtMarginRight = nullptr;
    QGroupBox *gbxPreview = nullptr;
    TppPageImage *PageImage = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;

protected:
    void doClose(vcl::CloseAction &aAction) override;

private:
    QLabel *label(QWidget *aParent, const char *aName, int aLeft, int aTop);
    QLineEdit *edit(QWidget *aParent, const char *aName, int aLeft, int aTop, int aWidth,
                    std::function<void()> aCommit, std::function<void(int)> aStep);
    /// A number in aEdit; shows the warning and answers false when there is none.
    bool numberOf(QLineEdit *aEdit, double &aValue);
    /// A whole number in aEdit; shows the warning and answers false when there is none.
    bool integerOf(QLineEdit *aEdit, int &aValue);
    /// Shows the warning for the text of aEdit and remembers it as refused.
    void refuse(QLineEdit *aEdit);
    /// Forgets a refusal of aEdit: its text was taken.
    void accept(QLineEdit *aEdit);
    TppDetailBand *detailBand() const;
    void writePositions();
    void setMargin(QLineEdit *aEdit, double aValue);
    double marginOf(QLineEdit *aEdit) const;

    TppCustomReport *m_report = nullptr;
    TppPrinterSetup *m_setup = nullptr;
    TppBand *m_detailBand = nullptr;
    TppPrinterSetup *m_savedSetup = nullptr;
    /// The page size (thousandths of a millimetre) and printer for which the user chose "Custom"
    /// in the paper box; empty when the paper shown is the one the setup names.
    std::optional<std::pair<QSize, QString>> m_customChosenFor;
    int m_savedColumns = 1;
    QStringList m_savedPositions;
    double m_savedColumnWidth = 0;
    double m_savedBottomOffset = 0;
    int m_savedTraversal = 0;
    bool m_restored = false;
    QStringList m_positions;
    double m_paperStep = 0.1;
    double m_smallStep = 0.1;
    bool m_warned = false;
    // The edit whose text was last refused, and that text: a click on OK moves the focus away
    // from the edit (and refuses it) before the button hears the click, and must not close the
    // dialog while the refused text still stands.
    QPointer<QLineEdit> m_refusedEdit;
    QString m_refusedText;
    QLabel *lblColumnWidth = nullptr;
    QLabel *lblColumnPositions = nullptr;
    QList<QPair<QWidget *, int>> m_captions;
};
