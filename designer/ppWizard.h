// designer/ppWizard.h
#pragma once
#include "core/ppComm.h"
#include "core/ppTypes.h"

#include <QPixmap>
#include <QString>

#include <functional>
#include <vector>

class TppCustomReport;
class TppWizard;
namespace vcl {
class StringList;
}

// Wizards build or fill a report for the user: the report wizard makes a layout from a pipeline's
// fields, the blank report wizard only empties the report, the label wizard sets it up for a label
// stock. They do not know the designer; they reach their runner only through their events. The
// designer finds them through the wizard registry below.

/// A wizard class as the registry keeps it: the class (made through its factory with an owner)
/// and the class-level answers (display name, picture, whether it opens a dialog). The registry
/// owns these references; list entries and the new-items dialog carry pointers to them.
class TppWizardClass : public vcl::Object
{
public:
    const vcl::ClassInfo *Class = nullptr;
    std::function<QString()> DisplayName;
    std::function<QPixmap()> BitmapHandle;
    std::function<bool()> ShowsDialog;

    /// The class's name ("TppReportWizard").
    QString ClassName() const;
    /// A new wizard of the class with aOwner; null for an abstract class.
    TppWizard *Create(vcl::Component *aOwner) const;
    bool InheritsFrom(const vcl::ClassInfo &aBase) const;

    /// The reference of class T, kept for the program's run (the same object on every call).
    template <class T>
    static TppWizardClass *Of()
    {
        static TppWizardClass *ref = Make(T::staticClassInfo(), &T::DisplayName, &T::BitmapHandle, &T::ShowsDialog);
        return ref;
    }

private:
    static TppWizardClass *Make(const vcl::ClassInfo &aClass, QString (*aName)(), QPixmap (*aBitmap)(),
                                bool (*aShows)());
};

/// The base of every wizard. Execute runs it; true when the user finished it.
class TppWizard : public TppCommunicator
{
    VCL_CLASS(TppWizard, TppCommunicator)
public:
    virtual bool Execute() = 0;
    /// The class name by default.
    static QString DisplayName();
    /// The bitmap resource "PPNOWIZARDBITMAP" by default.
    static QPixmap BitmapHandle();
    static bool ShowsDialog() { return true; }
};

/// A wizard with a caption, a result code and the events through which it asks its runner for
/// data names and fields.
class TppCustomWizard : public TppWizard
{
    VCL_CLASS(TppCustomWizard, TppWizard)
public:
    /// Caption := the class's display name (taken through the registry's reference when there is
    /// one, else the class name); DescriptionVisible on.
    void create(vcl::Component *aOwner) override;

    bool DescriptionVisible = true;
    QString Caption;
    /// After a finished run: 1 design the result, 2 preview it; 0 before.
    uint8_t ResultCode = 0;
    TppGetDataNamesEvent OnGetDataNames;
    TppGetFieldsEvent OnGetFields;
    std::function<void(TppCustomWizard *aWizard, const QString &aDescription, bool &aCanClose)> OnReportRequest;

    int LanguageIndex() const { return m_languageIndex; }
    virtual void SetLanguageIndex(int aValue) { m_languageIndex = aValue; }

    void DoGetDataNames(vcl::StringList *aList);
    void DoGetFields(const QString &aDataName, vcl::StringList *aList);
    void DoReportRequest(TppCustomWizard *aWizard, const QString &aText, bool &aCanClose);

private:
    int m_languageIndex = 0;
};

/// A wizard that fills a report it asks its runner for (OnCreateReport).
class TppCustomReportWizard : public TppCustomWizard
{
    VCL_CLASS(TppCustomReportWizard, TppCustomWizard)
public:
    QString DataName() const { return m_dataName; }
    virtual void SetDataName(const QString &aName) { m_dataName = aName; }
    virtual TppCustomReport *Report() const = 0;
    virtual QString Description() const = 0;
    TppCreateReportEvent OnCreateReport;
    /// Fires OnCreateReport; aReport stays as it was when the event is unassigned.
    void DoCreateReport(const QString &aDataName, vcl::Object *&aReport);

private:
    QString m_dataName;
};

// ---- the wizard registry

/// Null does nothing; a class not yet listed joins the platform's class registry and the end of
/// the list; a listed one stays where it is.
void ppRegisterWizard(TppWizardClass *aClass);
/// Null does nothing; the class leaves the class registry and the list, and the new-report and
/// default references that name it are cleared.
void ppUnRegisterWizard(TppWizardClass *aClass);
/// Unregisters the previous new-report class, keeps this one and registers it.
void ppSetNewReportWizardClass(TppWizardClass *aClass);
/// Unregisters the previous default class, keeps this one and registers it; then the list's last
/// entry moves to the front (with the start-up order that is the class just set).
void ppSetDefaultReportWizardClass(TppWizardClass *aClass);
TppWizardClass *ppGetNewReportWizardClass();
TppWizardClass *ppGetDefaultReportWizardClass();
/// The registered classes in order.
const std::vector<TppWizardClass *> &ppWizardList();
/// Appends display name and class of every registered class that inherits from aBase.
void ppGetWizardNames(vcl::StringList *aList, const vcl::ClassInfo &aBase);
/// ppGetWizardNames with TppCustomReportWizard.
void ppGetReportWizardNames(vcl::StringList *aList);
