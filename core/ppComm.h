// core/ppComm.h
#pragma once
#include "core/ppTypes.h"
#include "platform/vcl/Classes.h"
#include "platform/vcl/StringList.h"

#include <QList>
#include <QString>
#include <bitset>
#include <cstdint>
#include <functional>

class TppCommunicator;
class TppComponentDesigner;
class TraParamList;

/// The operation a notify call announces (one byte).
enum TppNotifyOperation : uint8_t {
    ppopRemove = 0,           ///< the sender is being destroyed: forget every reference to it
    ppopDataActiveChange = 1, ///< a data pipeline's data became active or inactive (before event 36)
    ppopDataChange = 2,       ///< a data pipeline's data changed (before event 41)
    ppopUserNameChange = 3,   ///< the sender's UserName changed
    ppopReportNew = 4,        ///< the report is cleared because its template starts a new report
    ppopLanguageChange = 5,   ///< the report's language changed
};

/// Bits of a communicator's 16-bit state word. The designer and the template storage set and
/// clear them on whole object trees.
enum TppCommunicatorState : uint16_t {
    ppcsDesignControls = 1,          ///< design controls exist (the design state)
    ppcsDesignerActive = 2,          ///< the designer window is active, or its preview runs
    ppcsDesignerPrint = 4,           ///< the designer starts a print: the print dialog is forced
    ppcsDesignLiveData = 8,          ///< a display option of the designer window is on
    ppcsCopying = 16,                ///< being copied to the clipboard
    ppcsPastedRename = 32,           ///< pasted under a clashing name: a rename renews the user name
    ppcsCreatingDesignControls = 64, ///< the report is making its design controls
    ppcsTemplateLoading = 128,       ///< a template is being loaded into the report
    ppcsTemplateSaving = 256,        ///< the report is being saved to a template
    ppcsBulkUpdate = 512,            ///< BeginUpdate/EndUpdate
    ppcsDropping = 1024,             ///< being created by a drop onto the design surface
    ppcsReportModule = 2048,         ///< report module state
};

/// Event numbers of event notifications: one table for the report, the engine, the pipelines, the
/// page-state cache, the components and the variables. Numbers 50 to 52, 54 to 65, 74 and 76 to 83
/// are not used; numbers above 255 reach nobody.
enum TppEventID : int {
    ciReportAfterPrint = 0,
    ciReportBeforePrint = 1,
    ciProducerCancel = 2,
    ciProducerCancelDialogCreate = 3,
    ciProducerCancelDialogClose = 4,
    ciProducerPreviewFormCreate = 5,
    ciProducerPreviewFormClose = 6,
    ciProducerPrintDialogCreate = 7,
    ciProducerPrintDialogClose = 8,
    ciProducerSaveText = 9, ///< params: "Text" (var)
    ciReportAfterAutoSearchDialogCreate = 10,
    ciReportAutoSearchDialogClose = 11,
    ciReportGetAutoSearchValues = 12,
    ciEngineReportStart = 13,
    ciEngineReportEnd = 14,
    ciReportEndColumn = 15,
    ciReportEndFirstPass = 16,
    ciReportEndPage = 17,
    ciReportEndSecondPass = 18,
    ciReportStartColumn = 19,
    ciReportStartFirstPass = 20,
    ciReportStartPage = 21,
    ciReportStartSecondPass = 22,
    ciBandAfterPrint = 23,
    ciBandBeforePrint = 24,
    ciBandAfterGenerate = 25,
    ciBandBeforeGenerate = 26,
    ciGroupAfterGroupBreak = 27,
    ciGroupBeforeGroupBreak = 28,
    ciGroupBeforeHeader = 29,
    ciGroupBeforeFooter = 30,
    ciGroupGetBreakValue = 31, ///< params: "BreakValue" (var)
    ciComponentPrint = 32,
    ciComponentCalc = 33,      ///< a variable passes "Value" (var)
    ciVariableReset = 34,      ///< params: "Value" (var)
    ciEngineTraversal = 35,
    ciPipelineActiveChange = 36,
    ciPipelineRecordPositionChange = 37,
    ciPipelineMasterRecordPositionChange = 38,
    ciPipelineTraversal = 39,
    ciPipelineGotoBookmark = 40,
    ciPipelineDataChange = 41,
    ciPipelineFirst = 42,
    ciPipelineNext = 43,
    ciPipelinePrior = 44,
    ciPipelineLast = 45,
    ciPipelineOpen = 46,
    ciPipelineClose = 47,
    ciCacheWriteFailed = 48,      ///< a page-state record could not be written: move to files
    ciCacheWriteFailedAgain = 49, ///< writing failed again after the move
    ciComponentGetText = 53,      ///< params: "Text" (var)
    ciReportAutoSearchFieldCreate = 66, ///< params: "aAutoSearchField"
    ciLookAheadValue = 67,        ///< params: "aLookAheadKey", "aTraversalCount", "aText"
    ciGroupBreak = 68,
    ciComponentGetPicture = 69,   ///< params: "aPicture"
    ciProducerActivate = 70,
    ciProducerDeactivate = 71,
    ciReportBeforeAutoSearchDialogCreate = 72,
    ciPipelineClosing = 73,
    ciDesignerListViewChange = 75,
    ciComponentDrawCommandCreate = 84, ///< params: "aDrawCommand"
    ciComponentDrawCommandClick = 85,  ///< params: "aDrawCommand"
    ciComponentGetMemo = 86,           ///< params: "Lines"
    ciReportNoData = 87, ///< params: "aDialog", "aShowDialog" (var), "aDrawCommand", "aAddDrawCommand" (var)
};

/// The event numbers a communicator wants from the objects it subscribes to: bit n set wants n.
using TppEventSet = std::bitset<256>;

/// The event number of a variable's calculate or reset occasion.
int ppVarEventToEventID(TppVarEventType aVarEvent);

/// The base of the report objects. On top of the platform's component it keeps
///
/// - notify links: objects that refer to each other link both ways, and each announces its
///   destruction (and other changes of consequence) to the other through Notify, so that nobody
///   keeps a reference to a freed object;
/// - event subscriptions: subscribers are told of the numbered events they set in their own
///   event set, in the order of their sort keys; a subscriber destroyed or unsubscribed during a
///   broadcast is not told afterwards, and one added during it waits for the next broadcast;
/// - a 16-bit state word (TppCommunicatorState) that the designer and the template storage set on
///   whole trees;
/// - a user name, unique within the object's scope (the top of its parent chain), following the
///   component name by default ("Label1" for the TppLabel named "ppLabel1").
///
/// Neither links nor subscriptions own anything. No operation raises: an invalid user name is
/// ignored.
class TppCommunicator : public vcl::Component
{
    VCL_CLASS(TppCommunicator, vcl::Component)
public:
    using NotifyHook = std::function<void(TppCommunicator *aSender, TppCommunicator *aCommunicator,
                                          TppNotifyOperation aOperation)>;
    using EventNotifyHook = std::function<void(TppCommunicator *aSender, TppCommunicator *aCommunicator,
                                               int aEventID, TraParamList *aParams)>;

    ~TppCommunicator() override;
    /// Joins the index of user names under the name it answers (a report answers "Report").
    void create(vcl::Component *aOwner) override;
    /// Announces ppopRemove to every link, last link first, then leaves the platform's part.
    void destroy() override;

    // ---- notify links
    /// Links both ways; linking twice is a no-op. Answers aCommunicator's index in this object's links.
    int AddNotify(TppCommunicator *aCommunicator);
    /// Unlinks both ways.
    void RemoveNotify(TppCommunicator *aCommunicator);
    int GetNotifyLinkCount() const { return int(m_notifyLinks.size()); }
    /// The link at aIndex in the order links were made; null outside the list.
    TppCommunicator *GetNotifyLink(int aIndex) const;
    /// Calls Notify(aCommunicator, aOperation) on every linked object, last link first. A link that
    /// goes away while others are told (a receiver frees another linked object) is skipped.
    void SendNotify(TppCommunicator *aCommunicator, TppNotifyOperation aOperation);
    /// Calls the notify hook; for ppopRemove then forgets aCommunicator as link and subscriber.
    /// Overrides clear their own references and call this first.
    virtual void Notify(TppCommunicator *aCommunicator, TppNotifyOperation aOperation);

    // ---- event subscriptions
    /// Subscribes aSubscriber to this object's events (and links both ways). A subscriber that gives
    /// a sort key puts the list in key order (case-insensitive, locale-aware; empty keys first);
    /// one without is appended. A subscriber already present is left alone.
    void AddEventNotify(TppCommunicator *aSubscriber);
    void RemoveEventNotify(TppCommunicator *aSubscriber);
    /// Points aSource, a slot of this object's own, at aNew and moves this object's event
    /// subscription with it: unsubscribed from the old source, subscribed to the new one (either
    /// may be null). Nothing happens when the slot already holds aNew.
    void ListenTo(TppCommunicator *&aSource, TppCommunicator *aNew);
    int GetEventSubscriberCount() const { return int(m_eventSubscribers.size()); }
    TppCommunicator *GetEventSubscriber(int aIndex) const;
    /// True when an event subscriber has bit aEventID in its event set; false above 255.
    bool HasEventSubscriber(int aEventID) const;
    /// Tells the subscribers that want aEventID, in list order, through their EventNotify. The
    /// subscribers are those present when the broadcast starts and still present when their turn
    /// comes. aParams (may be null) stays owned by the caller.
    void SendEventNotify(TppCommunicator *aSender, int aEventID, TraParamList *aParams);
    /// Calls the event hook. Overrides react to their numbers and call this first.
    virtual void EventNotify(TppCommunicator *aCommunicator, int aEventID, TraParamList *aParams);
    /// The numbers this object wants from the objects it subscribes to.
    TppEventSet &EventSet() { return m_eventSet; }
    const TppEventSet &EventSet() const { return m_eventSet; }
    /// This object's place among another object's subscribers; empty in the base.
    virtual QString GetNotifySortKey() const { return QString(); }

    NotifyHook OnNotify;
    EventNotifyHook OnEventNotify;

    // ---- state word
    uint16_t State() const { return m_state; }
    /// Sets the bits and calls StateChange when any of them was not set yet.
    virtual void IncludeState(uint16_t aStates);
    /// Clears the bits and calls StateChange when any of them was set.
    virtual void ExcludeState(uint16_t aStates);
    virtual void StateChange(uint16_t aStates) {}

    // ---- designer
    virtual void SetComponentDesigner(TppComponentDesigner *aDesigner) { m_componentDesigner = aDesigner; }
    TppComponentDesigner *ComponentDesigner() const { return m_componentDesigner; }
    /// Called after a published property changed; empty here.
    virtual void PropertyChange() {}

    // ---- user names
    virtual QString GetUserName() const { return m_userName; }
    /// Ignores a name that is not an identifier. Stores a name that is free in scope; a name taken
    /// by another object gets the smallest number appended that makes it free, unless it already
    /// ends in a digit 1 to 9, in which case nothing changes. Announces ppopUserNameChange.
    virtual void SetUserName(const QString &aUserName);
    /// An identifier that nobody else in scope uses.
    virtual bool IsValidUserName(const QString &aUserName) const;
    /// The object in scope whose user name is aUserName (ignoring case): the parent communicator
    /// answers for its children; at the top, the owner's communicators are searched. Null if none.
    virtual TppCommunicator *FindUserName(const QString &aUserName) const;
    /// A user name for aComponent: the short class name ("Label" for TppLabel) and the smallest
    /// number free among the owner's components of that class.
    virtual void GetNewUserName(vcl::Component *aComponent, QString &aName) const;
    /// A component name for aComponent: its class name without the T ("ppLabel") and the smallest
    /// number that no component of this object's owner (or of this object) carries.
    virtual void GetNewComponentName(vcl::Component *aComponent, QString &aName) const;
    /// The component name without its first two characters when they are the second and third
    /// letters of the class name ("Label1" for TppLabel "ppLabel1"), else the component name.
    QString DefaultUserName() const;
    /// Renames; a user name that followed the old component name follows the new one.
    void setName(const QString &aNewName) override;
    /// A class that publishes UserName gets the default user name when none was read.
    void loaded() override;

    // ---- owner
    /// Moves this object to aNewOwner's components. A user name that aNewOwner's communicators
    /// already use is replaced by a fresh one, without notification.
    virtual void ChangeOwner(vcl::Component *aNewOwner);

private:
    void forget(TppCommunicator *aCommunicator);
    QString newUserNameIn(vcl::Component *aOwner) const;
    /// Stores aUserName and files this object under it in the index of user names.
    void storeUserName(const QString &aUserName);
    /// Files this object under the name GetUserName answers now (none when empty).
    void indexUserName();
    void unindexUserName();

    TppComponentDesigner *m_componentDesigner = nullptr;
    uint16_t m_state = 0;
    QList<TppCommunicator *> m_notifyLinks;
    QList<TppCommunicator *> m_eventSubscribers;
    // Counts removals of links and subscribers, so that a broadcast checks its copy only when needed.
    uint64_t m_removals = 0;
    TppEventSet m_eventSet;
    QString m_userName;
    // The name this object is filed under in the index of user names; empty when not filed.
    QString m_indexedUserName;
};

/// The live communicators whose user name is aUserName (ignoring case), of any owner, in no
/// particular order. Scope checks look a name up here instead of walking every component: a label
/// sheet brings thousands of components, each checking its name on arrival.
QList<TppCommunicator *> ppUserNameHolders(const QString &aUserName);

/// The communicators of one class that a communicator can reach, by user name: the components of
/// the communicator's owner of that class, in their order. Each entry's object is the component.
class TppCommunicatorPickList : public vcl::StringList
{
    VCL_CLASS(TppCommunicatorPickList, vcl::StringList)
public:
    TppCommunicatorPickList() = default;
    TppCommunicatorPickList(TppCommunicator *aCommunicator, const vcl::ClassInfo &aComponentClass);

    TppCommunicator *Communicator() const { return m_communicator; }
    /// Lists for another communicator (refills).
    void SetCommunicator(TppCommunicator *aCommunicator);
    const vcl::ClassInfo *ComponentClass() const { return m_componentClass; }

private:
    void fill();

    TppCommunicator *m_communicator = nullptr;
    const vcl::ClassInfo *m_componentClass = nullptr;
};
