// tests/core/ppModuleTest.cpp
// Report modules: written with their report only when they hold something, changes of their
// children marking the report modified, the report's notifications, conversion of unnamed modules,
// and their own template, which keeps the module whole and attached on any failed load.
#include "core/ppModule.h"

#include "core/ppDBPipe.h"
#include "core/ppReport.h"
#include "core/ppTmplat.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/Exceptions.h"
#include "platform/vcl/SqlQuery.h"
#include "platform/vcl/Streams.h"
#include "tests/core/ReportBandKinds.h"
#include "tests/support/TestSupport.h"

#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace standins;

namespace {

/// What a program would put into a module: a relative with a caption.
class TstModuleItem : public TppRelative
{
    VCL_CLASS(TstModuleItem, TppRelative)
public:
    // Publishing Caption as a property is what gets it written to a template and read back; the
    // load tests recognise an item by it.
    static void describe(vcl::ClassBuilder<TstModuleItem> &b)
    {
        b.prop(QStringLiteral("Caption"), &TstModuleItem::caption, &TstModuleItem::setCaption);
    }
    QString caption() const { return m_caption; }
    void setCaption(const QString &aValue) { m_caption = aValue; }

private:
    QString m_caption;
};

// Counts how often the report tells the module that it has been cleared.
class TstModule : public TppReportModule
{
    VCL_CLASS(TstModule, TppReportModule)
public:
    int cleared = 0;

protected:
    void ReportCleared() override { ++cleared; }
};

} // namespace

VCL_DEFINE_CLASS(TstModuleItem)
VCL_DEFINE_CLASS(TstModule)

namespace {

class ReportModules : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Loading creates objects from the class names in the stream, so both test classes must be
        // registered before a template is read.
        vcl::ClassRegistry::registerClass(TstModule::staticClassInfo());
        vcl::ClassRegistry::registerClass(TstModuleItem::staticClassInfo());
        form = vcl::make<TstForm>();
        form->setName(QStringLiteral("Form1"));
        report = vcl::make<TppReport>(form);
        report->setName(QStringLiteral("ppReport1"));
        report->CreateDefaultBands();
        // The function makes an object of the class it is given, so the cast to TstModule holds.
        module = static_cast<TstModule *>(ppNewReportModule(TstModule::staticClassInfo(), report));
    }
    void TearDown() override
    {
        // The form and its objects go first; their classes are unregistered afterwards.
        form->free();
        vcl::ClassRegistry::unregisterClass(TstModuleItem::staticClassInfo());
        vcl::ClassRegistry::unregisterClass(TstModule::staticClassInfo());
    }
    // Makes an item that the form owns and the module holds as a child. The counter keeps names
    // unique within the form: Item1, Item2 and so on. The parent is set last, so the caption is
    // already there when the module reports the new child.
    TstModuleItem *addItem(const QString &aCaption)
    {
        auto *item = vcl::make<TstModuleItem>(form);
        item->setName(QStringLiteral("Item") + QString::number(++items));
        item->setCaption(aCaption);
        item->SetParent(module);
        return item;
    }
    TppReportTemplate *tmpl() const { return static_cast<TppReportTemplate *>(report->Template()); }
    // Saves as text, so tests can search the result for a class name, compare two saves or cut one
    // short.
    QByteArray savedReport()
    {
        tmpl()->SetFormat(ftASCII);
        vcl::MemoryStream s;
        tmpl()->SaveToStream(s);
        return s.bytes();
    }
    void loadReport(const QByteArray &aBytes)
    {
        vcl::MemoryStream s(aBytes);
        // Reading starts at the stream's current position, so it is set to the beginning
        // explicitly.
        s.setPosition(0);
        tmpl()->LoadFromStream(s);
    }
    /// The report's modules with their items' captions.
    QStringList modules() const
    {
        QStringList out;
        for (int i = 0; i < report->ReportModuleCount(); ++i) {
            // The report's first ReportModuleCount() children are taken as its modules, so modules
            // must come before its other children. The inner cast expects the modules to hold
            // nothing but TstModuleItem objects.
            TppRelative *m = report->GetChild(i);
            out << m->classInfo().name();
            for (int j = 0; j < m->ChildCount(); ++j)
                out << static_cast<TstModuleItem *>(m->GetChild(j))->caption();
        }
        return out;
    }

    BandKindRegistration registration;
    TstForm *form = nullptr;
    TppReport *report = nullptr;
    TstModule *module = nullptr;
    int items = 0;
};

TEST_F(ReportModules, ANewModuleIsNamedByItsReportAndAttached)
{
    EXPECT_EQ(module->Report(), report);
    // Owner and report are two different links: the form owns the module, while the report holds
    // it as a child.
    EXPECT_EQ(module->owner(), form);
    EXPECT_FALSE(module->name().isEmpty());
    EXPECT_EQ(report->FindReportModule(TstModule::staticClassInfo()), module);
    // Detaching takes the module out of the report but does not free it; the form still owns it.
    module->SetReport(nullptr);
    EXPECT_EQ(report->ReportModuleCount(), 0);
    EXPECT_EQ(report->FindReportModule(TstModule::staticClassInfo()), nullptr);
}

// A module's template, like the report's, names the pipeline over the table of templates; the
// pipeline freed leaves both without one, and both refuse to load from the database.
TEST_F(ReportModules, AFreedDatabasePipelineLeavesTheModulesTemplate)
{
    QTemporaryDir folder;
    vcl::db::SqlConnection *connection = testsupport::openSqlite(form, folder.filePath(QStringLiteral("t.db")));
    // The table needs no rows, as the test is about the settings and never loads a template.
    QSqlQuery(connection->database()).exec(QStringLiteral("CREATE TABLE layouts (name TEXT, template BLOB)"));
    TppDBPipeline *pipeline = testsupport::makePipeline(form, connection, QStringLiteral("plTemplates"),
                                                        QStringLiteral("select * from layouts"));
    pipeline->Open();
    // Both templates share one pipeline, so freeing it has to reach two separate settings objects.
    for (TppTemplateDBSettings *settings : {module->Template()->DatabaseSettings(), tmpl()->DatabaseSettings()}) {
        settings->SetDataPipeline(pipeline);
        settings->SetNameField(QStringLiteral("name"));
        settings->SetTemplateField(QStringLiteral("template"));
    }
    // Settings that were invalid from the start would make the checks after the free pass for the
    // wrong reason.
    ASSERT_TRUE(module->Template()->IsDatabaseSettingsValid());
    pipeline->free();
    EXPECT_EQ(module->Template()->DatabaseSettings()->DataPipeline(), nullptr);
    EXPECT_FALSE(module->Template()->IsDatabaseSettingsValid());
    EXPECT_EQ(tmpl()->DatabaseSettings()->DataPipeline(), nullptr);
    EXPECT_FALSE(tmpl()->IsDatabaseSettingsValid());
}

TEST_F(ReportModules, AnEmptyModuleIsNotWrittenUntilItHoldsSomething)
{
    // The ppcsReportModule state marks an empty module and keeps it out of the saved report. The
    // first child clears it, and it returns when the last child goes.
    EXPECT_TRUE(module->State() & ppcsReportModule);
    EXPECT_FALSE(savedReport().contains(": TstModule"));
    TstModuleItem *item = addItem(QStringLiteral("first"));
    EXPECT_FALSE(module->State() & ppcsReportModule);
    EXPECT_TRUE(savedReport().contains(": TstModule"));
    item->free();
    EXPECT_TRUE(module->State() & ppcsReportModule);
    EXPECT_FALSE(savedReport().contains(": TstModule"));
}

TEST_F(ReportModules, ChangesOfItsChildrenMarkTheReportModified)
{
    QList<TppRelative *> added, removed;
    module->OnChildAdded = [&](TppRelative *c) { added << c; };
    module->OnChildRemoved = [&](TppRelative *c) { removed << c; };
    // Creating the fixture may already have marked the report, so the flag is cleared before each
    // change under test.
    report->SetModified(false);
    TstModuleItem *item = addItem(QStringLiteral("a"));
    EXPECT_TRUE(report->Modified());
    EXPECT_TRUE(module->Modified());
    report->SetModified(false);
    // Taking away the parent removes the item from the module without freeing it, so the pointer
    // can still be compared and is freed at the end.
    item->SetParent(nullptr);
    EXPECT_TRUE(report->Modified()) << "removing the last child is a change too";
    EXPECT_EQ(added, QList<TppRelative *>{item});
    EXPECT_EQ(removed, QList<TppRelative *>{item});
    item->free();
}

TEST_F(ReportModules, TheReportTellsItsModulesOfANewReportAndOfItsLanguage)
{
    QList<TppReportModule *> languages;
    module->OnLanguageChange = [&](TppReportModule *m) { languages << m; };
    // A new report notifies the module once and leaves it attached.
    tmpl()->New();
    EXPECT_EQ(module->cleared, 1);
    EXPECT_EQ(module->Report(), report);
    report->SetLanguage(lgDefault);
    EXPECT_EQ(languages, QList<TppReportModule *>{module});
    // Once detached, the module must miss both notifications that follow, so the counts stay at 1.
    module->SetReport(nullptr);
    report->SetLanguage(lgDefault);
    tmpl()->New();
    EXPECT_EQ(languages.size(), 1) << "a detached module hears nothing";
    EXPECT_EQ(module->cleared, 1);
    module->free();
}

TEST_F(ReportModules, OldTemplatesGiveUnnamedModulesAName)
{
    // Made directly instead of through ppNewReportModule, which is why this module has no name.
    auto *unnamed = vcl::make<TstModule>(form);
    unnamed->SetReport(report);
    // The number is the version of the template being converted. At 6020 the module stays unnamed,
    // while at 5000 it is given a name that differs from the one already in use.
    report->Convert(6020);
    EXPECT_TRUE(unnamed->name().isEmpty());
    report->Convert(5000);
    EXPECT_FALSE(unnamed->name().isEmpty());
    EXPECT_NE(unnamed->name(), module->name());
}

TEST_F(ReportModules, TheReportTemplateCarriesItsModules)
{
    addItem(QStringLiteral("kept"));
    const QByteArray text = savedReport();
    // The original is freed before loading, so what is found afterwards was created from the text.
    // The `module` pointer must not be used from here on, hence the new pointer below.
    module->free();
    ASSERT_EQ(report->ReportModuleCount(), 0);
    loadReport(text);
    EXPECT_EQ(modules(), (QStringList{"TstModule", "kept"}));
    auto *read = static_cast<TstModule *>(report->GetChild(0));
    EXPECT_EQ(read->Report(), report);
    EXPECT_EQ(read->owner(), form);
    // An object left in the loading state would go on behaving as if its properties were still
    // being read.
    EXPECT_FALSE(read->hasState(vcl::csLoading));
    // Saving again gives the same text byte for byte, so names, order and captions all survive the
    // round trip.
    EXPECT_EQ(savedReport(), text);
}

TEST_F(ReportModules, AFailedReportLoadKeepsTheModules)
{
    addItem(QStringLiteral("mine"));
    QByteArray text = savedReport();
    // Half the text ends in the middle of an object, so reading starts normally and fails on the
    // way.
    text.chop(text.size() / 2);
    EXPECT_ANY_THROW(loadReport(text));
    EXPECT_EQ(modules(), (QStringList{"TstModule", "mine"}));
    // A load that fails must leave the module and its item with the same owner as before, not just
    // within the report.
    EXPECT_EQ(module->owner(), form);
    EXPECT_EQ(module->GetChild(0)->owner(), form);
    EXPECT_EQ(form->findComponent(module->name()), module) << "the module keeps its name in the window";
}

// ---- the module's own template ------------------------------------------------------------------------

struct ModuleLoadCase
{
    const char *name;
    bool breakIt;      // cut the saved stream short
    bool otherContent; // a valid stream that holds no module
};
// One load that succeeds and two that fail for different reasons: text that breaks off, and
// well-formed text holding the wrong kind of object.
const ModuleLoadCase kModuleLoads[] = {
    {"Whole", false, false},
    {"CutShort", true, false},
    {"NoModuleInIt", false, true},
};

class ModuleTemplateLoad : public ReportModules, public ::testing::WithParamInterface<ModuleLoadCase> {};

TEST_P(ModuleTemplateLoad, LoadsOrKeepsTheModuleAttached)
{
    const ModuleLoadCase &c = GetParam();
    addItem(QStringLiteral("stored"));
    TppReportModuleTemplate *t = module->Template();
    ASSERT_NE(t, nullptr);
    // The template reads and writes relative to the form, so the items it loads belong to the form
    // like those made in code.
    EXPECT_EQ(t->Root(), form);
    t->SetFormat(ftASCII);
    vcl::MemoryStream saved;
    t->SaveToStream(saved);
    QByteArray bytes = saved.bytes();
    ASSERT_TRUE(bytes.startsWith("object ")) << bytes.constData();
    if (c.breakIt)
        bytes.chop(bytes.size() / 2);
    // Well-formed text whose outermost object is an item and not a module, so it can be read but
    // must still be refused.
    if (c.otherContent)
        bytes = "object Item9: TstModuleItem\r\n  Caption = 'stray'\r\nend\r\n";

    // The caption differs from the saved one, so the result shows which happened: "stored" means
    // the stream was loaded and "changed" means the old content was kept.
    static_cast<TstModuleItem *>(module->GetChild(0))->setCaption(QStringLiteral("changed"));
    report->SetModified(false);
    vcl::MemoryStream in(bytes);
    in.setPosition(0);
    if (c.breakIt || c.otherContent) {
        EXPECT_ANY_THROW(t->LoadFromStream(in));
        EXPECT_EQ(modules(), (QStringList{"TstModule", "changed"}));
    } else {
        t->LoadFromStream(in);
        EXPECT_EQ(modules(), (QStringList{"TstModule", "stored"}));
    }
    EXPECT_EQ(module->Report(), report);
    EXPECT_EQ(module->GetChild(0)->owner(), form);
    // The loading flag has to be cleared on the failing paths too; otherwise the module would stay
    // in its loading state after the exception.
    EXPECT_FALSE(module->State() & ppcsTemplateLoading);
    EXPECT_FALSE(report->Modified()) << "loading a module is no change of the report";
    // Item9 comes from the text without a module. The item may exist for a moment during the load,
    // but must be gone from the form after the failure.
    EXPECT_EQ(form->findComponent(QStringLiteral("Item9")), nullptr) << "nothing stray stays in the window";
}

INSTANTIATE_TEST_SUITE_P(Module, ModuleTemplateLoad, ::testing::ValuesIn(kModuleLoads),
                         [](const auto &i) { return std::string(i.param.name); });

TEST_F(ReportModules, ANewModuleTemplateEmptiesTheModuleAndKeepsItsReport)
{
    addItem(QStringLiteral("x"));
    int news = 0;
    module->Template()->OnNew = [&](TppTemplate *) { ++news; };
    module->Template()->New();
    EXPECT_EQ(module->ChildCount(), 0);
    // With its children gone the module counts as empty again, so it would not be written with the
    // report.
    EXPECT_TRUE(module->State() & ppcsReportModule);
    EXPECT_EQ(module->Report(), report);
    EXPECT_EQ(news, 1);
}

} // namespace
