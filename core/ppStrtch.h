// core/ppStrtch.h
#pragma once
#include "core/ppClass.h"

#include <QList>
#include <map>

/// The base of the components whose printed height is not fixed (memo, rich text, region,
/// subreport). It grows with its content (Stretch), can be kept on one page (KeepTogether), can
/// print below another stretchable of its band (ShiftRelativeTo; the components that name this
/// one are its shifters) and keeps offsets at its bottom and on continuation pages and a stop
/// position. Its Generate places it on the page, lets its content be laid out (LayoutContent) and
/// then generates its shifters below it.
///
/// Offsets and positions are thousandths of a millimetre. A ShiftRelativeTo that would make a cycle
/// is refused with EInvalidPropertyError (UI text 342); every other rule silently corrects the
/// combination of properties.
class TppStretchable : public TppComponent
{
    VCL_CLASS(TppStretchable, TppComponent)
public:
    TppStretchable *AsStretchable() override { return this; }
    /// 185 by 89 screen pixels, no AutoSize, no WordWrap.
    void create(vcl::Component *aOwner) override;
    void destroy() override;

    // ---- properties -----------------------------------------------------------------------------------
    bool Stretch() const { return m_stretch; }
    /// Turning it off is refused while the component has shifters.
    virtual void SetStretch(bool aValue);
    bool KeepTogether() const { return m_keepTogether; }
    virtual void SetKeepTogether(bool aValue);
    /// Outside writing, a target that has left the component's band is dropped first.
    TppStretchable *GetShiftRelativeTo() const;
    /// The target as stored, without the band check.
    TppStretchable *ShiftRelativeTo() const { return m_shiftRelativeTo; }
    /// Raises EInvalidPropertyError (UI text 342) for a target that would make a cycle.
    virtual void SetShiftRelativeTo(TppStretchable *aTarget);
    int mmBottomOffset() const { return m_mmBottomOffset; }
    int mmOverFlowOffset() const { return m_mmOverFlowOffset; }
    int mmStopPosition() const { return m_mmStopPosition; }
    void SetmmBottomOffset(int aValue);
    void SetmmOverFlowOffset(int aValue);
    void SetmmStopPosition(int aValue);
    /// The published offsets in Units (vertical axis); each setter converts, stores, notifies and
    /// resets the report.
    float BottomOffset() const;
    void SetBottomOffset(float aValue);
    float OverFlowOffset() const;
    void SetOverFlowOffset(float aValue);
    float StopPosition() const;
    void SetStopPosition(float aValue);

    void SetReprintOnOverFlow(bool aValue) override;
    void SetShiftWithParent(bool aValue) override;
    void SetStretchWithParent(bool aValue) override;
    void SetRegion(TppComponent *aRegion) override;
    void SetUserName(const QString &aUserName) override;
    void Notify(TppCommunicator *aCommunicator, TppNotifyOperation aOperation) override;
    void BoundsChanged() override;

    // ---- shifters -----------------------------------------------------------------------------------
    int ShifterCount() const { return int(m_shifters.size()); }
    TppStretchable *Shifter(int aIndex) const { return m_shifters.at(aIndex); }
    /// Appends aComponent, turns Stretch on and links the two.
    virtual void AddShifter(TppStretchable *aComponent);
    virtual void RemoveShifter(TppStretchable *aComponent);
    /// Called when the last component shifted below this one has left it (its ShiftRelativeTo
    /// cleared or dropped, or the component freed). The Stretch that AddShifter turned on stays:
    /// it is the component's own setting, written with it; a component that does not write its
    /// Stretch takes back what its own kind gives.
    virtual void LastShifterLeft() {}

    // ---- queries ------------------------------------------------------------------------------------
    bool ParentHasDynamicHeight() const;
    bool HasDynamicHeight() const;
    bool IsKeepTogetherNeeded() const;
    bool IsParentOverFlow() const;
    /// Whether no later page gives the component more room than it has now: its band's page is as
    /// fresh as it gets and the component starts at the top of its band. Only then does a text
    /// with no room for one line print its first line here, cut at the page bottom.
    bool NoLaterPageHasMoreRoom() const;
    /// Whether the component went on from an earlier page and placed nothing of its content on
    /// this one, though it used space (a region drawing its box again around children that placed
    /// nothing): no progress for its band's stall rule. Only regions answer yes.
    virtual bool ContinuedWithNothingNew() const { return false; }
    /// Whether the component, cut at the page bottom where no later page gives it more room,
    /// leaves out all it placed of its content (a region whose children do not fit above the cut):
    /// its content would print on no page. Only regions answer yes.
    virtual bool LeavesOutAllBelowItsCut() const { return false; }

    // ---- generation ---------------------------------------------------------------------------------
    /// Lays the content out into the space given and sets SpaceUsed, OverFlow and
    /// GenerationComplete; empty here.
    virtual void LayoutContent() {}
    /// Places the component, lays out its content and generates its shifters.
    void Generate() override;
    /// Its own draw command, then the printed shifters in ZOrder.
    void PrintToPage(TppPage *aPage) override;
    void Init() override;
    void StartBandPrint() override;
    void EndBandPrint() override;

    bool KeptTogether() const { return m_keptTogether; }
    void SetKeptTogether(bool aValue) { m_keptTogether = aValue; }
    int CurrentPosition() const { return m_currentPosition; }
    void SetCurrentPosition(int aValue) { m_currentPosition = aValue; }
    int PageBottom() const { return m_pageBottom; }
    void SetPageBottom(int aValue) { m_pageBottom = aValue; }
    int PartialAdjustment() const { return m_partialAdjustment; }
    void SetPartialAdjustment(int aValue) { m_partialAdjustment = aValue; }
    bool PartialGeneration() const { return m_partialGeneration; }
    void SetPartialGeneration(bool aValue) { m_partialGeneration = aValue; }
    bool ShiftersActive() const { return m_shiftersActive; }
    void SetShiftersActive(bool aValue) { m_shiftersActive = aValue; }
    int ShifterRestartIndex() const { return m_shifterRestartIndex; }
    void SetShifterRestartIndex(int aValue) { m_shifterRestartIndex = aValue; }
    /// The shifters that used space in the current band print, by ZOrder (equal ZOrders are kept).
    QList<TppStretchable *> PrintedShifters() const;
    /// How far up its band's print on this page moved it from its place on the band: the band's
    /// part-way adjustment where the band goes on part-way, and where the band runs over from such
    /// a print, the place it had there while it goes on itself.
    int ShiftOnBand() const;

    // ---- per-page record ----------------------------------------------------------------------------
    /// The page state every stretchable that continues across pages keeps in its per-page record.
    /// Each component lays its record out itself (the layout is stored with the page cache); these
    /// fields carry the same names in each, ShifterRestartIndex only where the record has one.
    template <class Record>
    void FillStretchRecord(Record &aRecord) const
    {
        aRecord.DrawComponent = DrawComponent() ? 1 : 0;
        aRecord.ShiftersActive = ShiftersActive() ? 1 : 0;
        aRecord.KeptTogether = KeptTogether() ? 1 : 0;
        aRecord.OverFlow = OverFlow() ? 1 : 0;
        aRecord.PartialGeneration = PartialGeneration() ? 1 : 0;
        if constexpr (requires { aRecord.ShifterRestartIndex; })
            aRecord.ShifterRestartIndex = ShifterRestartIndex();
    }
    /// Takes back what FillStretchRecord stored.
    template <class Record>
    void TakeStretchRecord(const Record &aRecord)
    {
        SetDrawComponent(aRecord.DrawComponent != 0);
        SetShiftersActive(aRecord.ShiftersActive != 0);
        SetKeptTogether(aRecord.KeptTogether != 0);
        SetOverFlow(aRecord.OverFlow != 0);
        SetPartialGeneration(aRecord.PartialGeneration != 0);
        if constexpr (requires { aRecord.ShifterRestartIndex; })
            SetShifterRestartIndex(aRecord.ShifterRestartIndex);
    }

    // ---- design time --------------------------------------------------------------------------------
    void CreatePopupMenu(TppPopupMenu *&aMenu) override;
    void UpdatePopupMenu(TppPopupMenu *aMenu) override;
    TppCustomPositionDialog *CreatePositionDialog() override;
    void ApplyPositionDialog(vcl::Object *aDialog) override;
    /// The shift dialog: "<None>" and the candidates; the chosen one becomes the target.
    void ShowShiftDialog();

    // ---- streaming -----------------------------------------------------------------------------------
    void defineProperties(vcl::Filer &aFiler) override;

private:
    void placement();
    /// The top of the component on the page; sets CurrentPosition and PageBottom. aParentRunning
    /// gets the parent's running position.
    int startPosition(int &aParentRunning);
    void generateShifters(int aStartIndex);

    int m_mmBottomOffset = 0;
    bool m_keepTogether = false;
    bool m_keptTogether = false;
    int m_mmOverFlowOffset = 0;
    QList<TppStretchable *> m_shifters;
    TppStretchable *m_shiftRelativeTo = nullptr;
    int m_mmStopPosition = 0;
    bool m_stretch = false;
    bool m_shiftersComplete = true;
    int m_currentPosition = 0;
    bool m_shiftersActive = false;
    int m_shifterRestartIndex = 0;
    bool m_nextShifterOverFlows = false;
    bool m_unfinishedShifterSeen = false;
    int m_pageBottom = 0;
    int m_partialAdjustment = 0;
    bool m_partialGeneration = false;
    // Keyed by ZOrder. A band component and a region child can share a ZOrder (they count in
    // different lists): both print.
    std::multimap<int, TppStretchable *> m_printedShifters;
};

/// True for a null candidate; false when aComponent is a region and the candidate lies inside it,
/// or when the candidate is aComponent, or aComponent lies on the candidate's ShiftRelativeTo chain,
/// or the candidate is the region aComponent lies in.
bool ppIsNotShiftedRelativeTo(TppComponent *aComponent, TppComponent *aCandidate);
