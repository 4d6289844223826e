// tests/core/ppTmplatTest.cpp
// Where a template is stored: database settings and their hooks, the template's description,
// validity of the database settings, copying between templates and what a report stores of them.
#include "core/ppTmplat.h"

#include "platform/vcl/Exceptions.h"
#include "tests/core/ReportStandIns.h"

#include <gtest/gtest.h>

using namespace standins;

namespace {

// Holds one template without an owner and a pipeline owned by a form. Both hooks of the template's
// database settings write to a shared log, so a test can check which of them fired, in what order
// and what state they saw.
class TemplateSettings : public ::testing::Test
{
protected:
    void SetUp() override
    {
        form = vcl::make<vcl::Component>();
        pipeline = vcl::make<TstPipeline>(form);
        pipeline->setName(QStringLiteral("ppDBPipeline1"));
        tmpl = new TppCustomTemplate;
        tmpl->create(nullptr);
        tmpl->DatabaseSettings()->OnNameChange = [this](TppTemplateDBSettings *s) {
            log.append(QStringLiteral("name ") + s->Name());
        };
        // The argument is the incoming pipeline and may be nil, hence the check before its name is
        // read.
        tmpl->DatabaseSettings()->OnPipelineChange = [this](TppDataPipeline *p) {
            // Before the store: the old pipeline is still in place.
            log.append(QStringLiteral("pipeline ") + (p ? p->name() : QStringLiteral("nil")) + QStringLiteral(" old ") +
                       (tmpl->DatabaseSettings()->DataPipeline() ? QStringLiteral("set") : QStringLiteral("nil")));
        };
    }
    void TearDown() override
    {
        // The template goes first, while the pipeline its settings may refer to still exists; the
        // form then frees the pipeline with itself.
        tmpl->free();
        form->free();
    }
    vcl::Component *form = nullptr;
    TstPipeline *pipeline = nullptr;
    TppCustomTemplate *tmpl = nullptr;
    QStringList log;
};

TEST_F(TemplateSettings, DefaultsAreAFileInBinaryFormWithTheBusyCursor)
{
    EXPECT_EQ(tmpl->SaveTo(), stFile);
    EXPECT_EQ(tmpl->Format(), ftBinary);
    EXPECT_EQ(tmpl->Offset(), 0);
    EXPECT_TRUE(tmpl->ShowBusyCursor());
    EXPECT_EQ(tmpl->DatabaseSettings()->DataPipeline(), nullptr);
}

// The description has no storage of its own: it is passed on to the settings' name or to the file
// name, depending on SaveTo. SaveTo must therefore be set before the description, and the file
// name stays empty here.
TEST_F(TemplateSettings, DescriptionInADatabaseIsTheNameAndFiresTheNameHook)
{
    tmpl->SetSaveTo(stDatabase);
    tmpl->SetDescription(QStringLiteral("月报"));
    EXPECT_EQ(tmpl->DatabaseSettings()->Name(), QStringLiteral("月报"));
    EXPECT_EQ(tmpl->GetDescription(), QStringLiteral("月报"));
    EXPECT_EQ(log, QStringList{QStringLiteral("name 月报")});
    EXPECT_TRUE(tmpl->FileName().isEmpty());
}

// Relies on the default SaveTo of stFile. The name hook belongs to the database settings, so a
// changed file name leaves the log empty.
TEST_F(TemplateSettings, DescriptionInAFileIsTheFileNameAndFiresNothing)
{
    tmpl->SetDescription(QStringLiteral("/tmp/a.rtm"));
    EXPECT_EQ(tmpl->FileName(), QStringLiteral("/tmp/a.rtm"));
    EXPECT_EQ(tmpl->GetDescription(), QStringLiteral("/tmp/a.rtm"));
    EXPECT_TRUE(log.isEmpty());
}

struct ValidityCase
{
    const char *name;
    bool pipeline;
    const char *nameField;
    const char *templateField;
    bool valid;
};
// Each invalid row leaves out exactly one of the three requirements, so a failure points to the
// check that is missing.
const ValidityCase kValidity[] = {
    {"AllGiven", true, "name", "body", true},
    {"NoPipeline", false, "name", "body", false},
    {"NoNameField", true, "", "body", false},
    {"NoTemplateField", true, "name", "", false},
};
class DatabaseSettingsValid : public TemplateSettings, public ::testing::WithParamInterface<ValidityCase>
{
};
// Neither a template name nor SaveTo is set, yet the first row is valid: the answer rests on the
// pipeline and the two field names alone.
TEST_P(DatabaseSettingsValid, NeedsAPipelineAndBothColumns)
{
    const ValidityCase &c = GetParam();
    if (c.pipeline)
        tmpl->DatabaseSettings()->SetDataPipeline(pipeline);
    tmpl->DatabaseSettings()->SetNameField(QString::fromUtf8(c.nameField));
    tmpl->DatabaseSettings()->SetTemplateField(QString::fromUtf8(c.templateField));
    EXPECT_EQ(tmpl->IsDatabaseSettingsValid(), c.valid);
}
INSTANTIATE_TEST_SUITE_P(Template, DatabaseSettingsValid, ::testing::ValuesIn(kValidity),
                         [](const auto &i) { return std::string(i.param.name); });

// Every simple value differs from its default, for example offset 12 against 0 and ftASCII against
// ftBinary, so a setting that was not copied cannot pass unnoticed.
TEST_F(TemplateSettings, AssignCopiesEverySettingAndFiresThePipelineHookBeforeTheNameHook)
{
    TppCustomTemplate *source = new TppCustomTemplate;
    source->create(nullptr);
    source->DatabaseSettings()->SetDataPipeline(pipeline);
    source->DatabaseSettings()->SetName(QStringLiteral("r1"));
    source->DatabaseSettings()->SetNameField(QStringLiteral("name"));
    source->DatabaseSettings()->SetTemplateField(QStringLiteral("body"));
    source->SetFileName(QStringLiteral("a.rtm"));
    source->SetOffset(12);
    source->SetSaveTo(stDatabase);
    source->SetFormat(ftASCII);
    source->SetShowBusyCursor(false);
    tmpl->assign(source);
    // Freed before the checks, so the values must have been copied into tmpl. The pipeline is
    // shared by pointer and lives on because the form owns it.
    source->free();

    // "old nil" shows that the pipeline hook ran before the new pipeline was stored. The name hook
    // follows, so its handler already finds the pipeline in place.
    EXPECT_EQ(log, (QStringList{QStringLiteral("pipeline ppDBPipeline1 old nil"), QStringLiteral("name r1")}));
    TppTemplateDBSettings *s = tmpl->DatabaseSettings();
    EXPECT_EQ(s->DataPipeline(), pipeline);
    EXPECT_EQ(s->NameField(), QStringLiteral("name"));
    EXPECT_EQ(s->TemplateField(), QStringLiteral("body"));
    EXPECT_EQ(tmpl->FileName(), QStringLiteral("a.rtm"));
    EXPECT_EQ(tmpl->Offset(), 12);
    EXPECT_EQ(tmpl->SaveTo(), stDatabase);
    EXPECT_EQ(tmpl->Format(), ftASCII);
    EXPECT_FALSE(tmpl->ShowBusyCursor());
}

// The template and its settings are separate objects with their own assign, and each must refuse a
// foreign class with the usual VCL conversion error.
TEST_F(TemplateSettings, AssignFromAnUnrelatedObjectFails)
{
    vcl::StringList *list = vcl::make<vcl::StringList>();
    EXPECT_THROW(tmpl->assign(list), vcl::EConvertError);
    EXPECT_THROW(tmpl->DatabaseSettings()->assign(list), vcl::EConvertError);
    list->free();
}

} // namespace
