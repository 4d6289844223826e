// core/ppBands.h
#pragma once
#include "core/ppCache.h"
#include "core/ppTypes.h"
#include "platform/vcl/Event.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

class TppBandLayoutIntf;
class TppComponent;
class TppComponentDesigner;
class TppCustomBandPositionDialog;
class TppDataPipeline;
class TppDataPipelineList;
class TppDesignBandIntf;
class TppDesignControlIntf;
class TppPopupMenu;
class TppReportIntf;
class TppRulerIntf;

/// How often a band prints per page: once, without limit, or at most PrintCount times.
enum TppPrintCountKind : int { pckOnce = 1, pckUnlimited = 2, pckLimited = 3 };

/// The base of every band of a report. It holds the report's components placed on it in three
/// orders: z-order (its component list, first = back), the calculation order of its variables and
/// the save order of its texts for text files. It keeps its height and offsets in thousandths of a
/// millimetre, fires the band events (each also as event notifications 23 to 26) and validates
/// height changes.
///
/// The band frees the components still on it when it goes; its report is a reference (the report
/// owns the band as a component). Its design band and ruler are the designer's, owned by the band
/// while they exist. Heights are refused, not clamped, when they break a rule: a band with
/// components cannot be made 0 high, a static band not higher than the page (a warning in the
/// designer).
class TppBand : public TppCacheable
{
    VCL_CLASS(TppBand, TppCacheable)
public:
    /// The generation state the components place themselves by; null for a band that does not
    /// generate. Asked for every component of every record, where a cross cast costs.
    virtual TppBandLayoutIntf *Layout() { return nullptr; }
    static void describe(vcl::ClassBuilder<TppBand> &b);
    void create(vcl::Component *aOwner) override;
    /// Designer message 1140, the design controls, the remaining components (last first), the
    /// report reference, then the relative's part.
    void destroy() override;

    // ---- report -------------------------------------------------------------------------------------
    TppReportIntf *Report() const { return m_report; }
    /// Leaves the old report and joins aReport (caption, units, design controls, modified).
    virtual void SetReport(TppReportIntf *aReport);
    /// The band's position in its report's band list; -1 without report.
    int GetIndex() const;
    int GetLanguageIndex() const;
    /// The main report's Printing.
    bool IsReportPrinting() const;
    /// True without report; else whether the main report generates its current page the first time.
    bool IsGeneratingNewPage() const;
    /// The report discards its generated pages (after every change that affects output).
    void ResetReport();
    /// For a group band: the index of its group in the report; -1 for other bands.
    virtual int GroupIndex() const { return -1; }

    // ---- components ----------------------------------------------------------------------------------
    int ObjectCount() const { return int(m_objects.size()); }
    TppComponent *Objects(int aIndex) const { return m_objects.at(aIndex); }
    int IndexOfObject(const TppComponent *aComponent) const;
    /// Whether any of the components is a subreport: the report looks for its child reports after
    /// every change of layout, and a band of plain components need not be walked for them.
    bool HasSubReports() const { return m_subReportCount > 0; }
    /// The first component whose Name is aName exactly; aIndex its position (-1 when none).
    TppComponent *FindObjectByName(const QString &aName, int &aIndex) const;
    /// Lists a component (its SetBand calls it); anything that is not a TppComponent is ignored.
    virtual void AddObject(vcl::Component *aComponent);
    virtual void RemoveObject(vcl::Component *aComponent);
    /// Moves the entry; both indexes are clamped to the list.
    void MoveObject(int aCurIndex, int aNewIndex);
    void BringObjectToFront(TppComponent *aComponent);
    void SendObjectToBack(TppComponent *aComponent);

    int VariableCount() const { return int(m_variables.size()); }
    TppComponent *Variables(int aIndex) const { return m_variables.at(aIndex); }
    int IndexOfVariable(const TppComponent *aVariable) const;
    void AddVariable(TppComponent *aVariable);
    void InsertVariable(int aIndex, TppComponent *aVariable);
    void RemoveVariable(TppComponent *aVariable);
    int SaveCount() const { return int(m_saves.size()); }
    TppComponent *Saves(int aIndex) const { return m_saves.at(aIndex); }
    int IndexOfSave(const TppComponent *aText) const;
    void AddSave(TppComponent *aText);
    void InsertSave(int aIndex, TppComponent *aText);
    void RemoveSave(TppComponent *aText);

    // ---- properties -----------------------------------------------------------------------------------
    QString Caption() const { return m_caption; }
    /// Stores; the design band shows "  ^  " and the caption.
    virtual void SetCaption(const QString &aText);
    int CaptionIndex() const { return m_captionIndex; }
    void SetCaptionIndex(int aValue) { m_captionIndex = aValue; }
    TppPrintHeightType PrintHeight() const { return m_printHeight; }
    virtual void SetPrintHeight(TppPrintHeightType aValue);
    bool Save() const { return m_save; }
    void SetSave(bool aValue);
    bool Visible() const { return m_visible; }
    void SetVisible(bool aValue);
    int PrintCount() const { return m_printCount; }
    /// The print-count kind becomes pckLimited for a value other than 0.
    void SetPrintCount(int aValue);
    TppPrintCountKind PrintCountKind() const { return m_printCountKind; }
    virtual TppPrintCountKind GetDefaultCountKind() const { return pckOnce; }
    TppUnitType Units() const { return m_units; }
    /// Stores and passes the unit to every component.
    void SetUnits(TppUnitType aUnits);
    bool DrawPage() const { return m_drawPage; }
    void SetDrawPage(bool aValue) { m_drawPage = aValue; }

    // ---- geometry ---------------------------------------------------------------------------------------
    int mmHeight() const { return m_mmHeight; }
    /// The validating height setter (see the class comment); aValue in thousandths of a millimetre.
    virtual void SetmmHeight(int aValue);
    int mmBottomOffset() const { return m_mmBottomOffset; }
    void SetmmBottomOffset(int aValue);
    int mmPrintPosition() const { return m_mmPrintPosition; }
    void SetmmPrintPosition(int aValue);
    /// The published values in Units (vertical axis). While a template is read Height only stores
    /// the value truncated (ConvertVersion converts old pixel heights).
    float Height() const;
    void SetHeight(float aValue);
    float BottomOffset() const;
    void SetBottomOffset(float aValue);
    float PrintPosition() const;
    void SetPrintPosition(float aValue);
    /// The column width for a column-wide band of a report with several columns, else the
    /// printable page width; 0 without report.
    int mmWidth() const;
    int spHeight() const;
    void SetspHeight(int aValue);
    int spWidth() const;
    /// The top of the band's area in the designer (just above its design band); 0 otherwise.
    int spTop() const;
    int mmTop() const;
    /// The designer lays the band out: its design band, ruler and components' controls move.
    void SetspTop(int aValue);
    /// The lowest bottom of a design control (screen pixels); -1 when there is none.
    int GetMaxControlBottom() const;
    /// Called when a component's control moved.
    void UpdateControlBottom(TppDesignControlIntf *aControl);
    /// True: the band spans one column when the report has columns.
    virtual bool IsColumnWide() const { return true; }

    // ---- band kinds ----------------------------------------------------------------------------------
    /// The rank text that orders the report's bands.
    virtual QString GetRank() const = 0;
    /// The occasions on which the band prints (bits: 1 title, 2 summary, 4 page header, 8 footer,
    /// 16 column header, 32 column footer, 64 group header, 128 group footer, 256 detail).
    virtual int GetPrintOccasions() const = 0;
    virtual QString GetDefaultCaption() const = 0;
    virtual void Generate() = 0;
    virtual TppDataPipeline *GetDataPipeline() const;

    // ---- generation --------------------------------------------------------------------------------------
    virtual void DoAfterGenerate();
    virtual void DoAfterPrint();
    virtual void DoBeforeGenerate();
    virtual void DoBeforePrint();
    virtual void EndReport();
    virtual void Init();
    virtual void StartPage();
    virtual void BeforeFirstGeneration();
    virtual void BeforeGeneration();
    virtual void ReplaceDataPipeline(TppDataPipeline *aNewPipeline, const QString &aOldUserName);
    virtual void ResolveDataPipelines(TppDataPipelineList *aList);
    void RenameDataField(TppDataPipeline *aPipeline, const QString &aOldName, const QString &aNewName);
    virtual void LanguageChanged();

    // ---- design time ------------------------------------------------------------------------------------
    TppDesignBandIntf *DesignBand() const { return m_designBand; }
    /// The designer stores the design band and ruler it made here (designer message 1137).
    void SetDesignBand(TppDesignBandIntf *aDesignBand) { m_designBand = aDesignBand; }
    TppRulerIntf *Ruler() const { return m_ruler; }
    void SetRuler(TppRulerIntf *aRuler) { m_ruler = aRuler; }
    virtual void CreateDesignControl();
    virtual void FreeDesignControl();
    virtual void ResizeDesignControl();
    virtual void CreatePopupMenu(TppPopupMenu *&aMenu);
    virtual void UpdatePopupMenu(TppPopupMenu *aMenu);
    /// The calc-order dialog for this band, shown modally and freed.
    void ShowCalcOrderDialog();
    /// The band position dialog, shown modally and freed.
    void ShowPositionDialog();
    /// Sets Height (validating), BottomOffset, PrintPosition and PrintCount from the dialog.
    void ApplyPositionDialog(TppCustomBandPositionDialog *aDialog);
    TppComponentDesigner *GetDesignerControl() const;
    /// The band route: through the report's designer control, nothing without one and nothing
    /// while the main report prints. LParam is aObject (the band itself by default).
    void SendDesignerMessage(uint32_t aMsg);
    void SendDesignerMessage(uint32_t aMsg, vcl::Component *aObject);
    void PostDesignerMessage(uint32_t aMsg, vcl::Component *aObject);

    // ---- communicator ----------------------------------------------------------------------------------
    void PropertyChange() override;
    /// The band first, then every component.
    void IncludeState(uint16_t aStates) override;
    /// Every component first, then the band.
    void ExcludeState(uint16_t aStates) override;
    bool IsValidUserName(const QString &) const override { return true; }
    void ChangeOwner(vcl::Component *aNewOwner) override;

    // ---- streaming and conversion ---------------------------------------------------------------
    void defineProperties(vcl::Filer &aFiler) override;
    /// Reads, then rebuilds the save list and the calculation order from the stored orders.
    void readState(vcl::Reader &aReader) override;
    bool hasParent() const override { return true; }
    vcl::Component *getParentComponent() const override;
    void setParentComponent(vcl::Component *aParent) override;
    /// The components whose parent is the band itself, in z-order (region children are stored by
    /// their region).
    void getChildren(const std::function<void(vcl::Component *)> &aProc, vcl::Component *aRoot) override;
    virtual void ConvertVersion(int aVersion);
    /// Replaces every obsolete calc component of the band by a variable or a system variable with
    /// the calc's name, position and settings.
    void ReplaceCalcComponents();
    /// The legacy "OnPrint" method name an old template stored.
    QString LegacyOnPrint() const { return m_legacyOnPrint; }

    // ---- events ------------------------------------------------------------------------------------------
    vcl::NotifyEvent AfterGenerate;
    vcl::NotifyEvent AfterPrint;
    vcl::NotifyEvent BeforeGenerate;
    vcl::NotifyEvent BeforePrint;

protected:
    bool isDesigning() const;
    bool isReadingOrLoading() const;
    /// Visible for one print, answered by the band itself (the page style's page choice): no
    /// property change, the report is not reset.
    void setVisibleForPrint(bool aValue) { m_visible = aValue; }
    /// The components in list order, taken before a loop that may change the list.
    QList<TppComponent *> objects() const { return m_objects; }

private:
    /// A height or offset read from a template, bounded to what the report's page can hold.
    int storedExtent(int aValue) const;
    void rebuildSaveList();
    void rebuildVariableOrder();
    void addControlBottom(TppComponent *aComponent);
    /// Drops a component taken out of m_objects from the set and the subreport count.
    void forgetObject(TppComponent *aComponent);
    void bringControlsToFront(int aFromIndex);
    TppDesignControlIntf *controlOf(TppComponent *aComponent) const;

    int m_mmBottomOffset = 0;
    QString m_caption;
    int m_captionIndex = 0;
    // Bottom (top + height, screen pixels) of each design control whose component does not take
    // its parent's height. Numeric: controls scrolled above the workspace origin have negative
    // bottoms and must still compare correctly.
    QHash<TppDesignControlIntf *, int> m_controlBottoms;
    TppDesignBandIntf *m_designBand = nullptr;
    bool m_drawPage = false;
    int m_mmHeight = 13229;
    QList<TppComponent *> m_objects;
    // The same components as a set: a label sheet adds and removes thousands of them, and asking
    // the list whether it holds one would walk it each time.
    QSet<const TppComponent *> m_objectSet;
    int m_subReportCount = 0;
    int m_printCount = 0;
    TppPrintHeightType m_printHeight = phStatic;
    int m_mmPrintPosition = 0;
    TppPrintCountKind m_printCountKind = pckOnce;
    TppReportIntf *m_report = nullptr;
    TppRulerIntf *m_ruler = nullptr;
    bool m_save = false;
    QList<TppComponent *> m_saves;
    TppUnitType m_units = utInches;
    QList<TppComponent *> m_variables;
    bool m_visible = true;
    QString m_legacyOnPrint;
};
