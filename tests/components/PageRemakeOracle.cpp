// tests/components/PageRemakeOracle.cpp
#include "tests/components/PageRemakeOracle.h"

#include "components/ppSubRpt.h"
#include "core/ppBandKinds.h"
#include "core/ppComm.h"
#include "core/ppDevice.h"
#include "core/ppEngine.h"
#include "core/ppReport.h"
#include "core/ppTmplat.h"
#include "core/ppUtils.h"
#include "output/ppDrwCmd.h"
#include "output/ppPDlg.h"
#include "output/ppPreview.h"
#include "output/ppViewr.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Exceptions.h"
#include "platform/vcl/StringList.h"
#include "platform/vcl/Streams.h"
#include "tests/components/ComponentFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace remake {

QString readPage(TppPage *aPage)
{
    aPage->UpdateDeferredCommands(nullptr);
    QStringList lines{QStringLiteral("page %1").arg(aPage->AbsolutePageNo())};
    for (const comptest::PlacedText &item : comptest::placedTexts(aPage))
        lines.append(QStringLiteral("%1,%2 %3").arg(item.top).arg(item.left).arg(item.text));
    return lines.join(u'\n');
}

::testing::AssertionResult samePage(const QString &aPage, const QString &aReference)
{
    if (aPage == aReference)
        return ::testing::AssertionSuccess();
    const QStringList page = aPage.split(u'\n');
    const QStringList reference = aReference.split(u'\n');
    int line = 0;
    while (line < page.size() && line < reference.size() && page[line] == reference[line])
        ++line;
    return ::testing::AssertionFailure() << "reads \"" << page.value(line, QStringLiteral("(end)")).toStdString()
                                         << "\" where the full run's page reads \""
                                         << reference.value(line, QStringLiteral("(end)")).toStdString() << "\" (line "
                                         << line + 1 << "; " << page.size() << " lines, full run " << reference.size()
                                         << ")";
}

/// Hears the watched reports go: the stopper drops their engines under its lock.
class EngineWatch : public vcl::Component
{
    VCL_CLASS(EngineWatch, vcl::Component)
public:
    void notification(vcl::Component *aComponent, vcl::Operation aOperation) override
    {
        if (aOperation == vcl::Operation::opRemove && stopper)
            stopper->forget(aComponent);
        vcl::Component::notification(aComponent, aOperation);
    }
    EngineStopper *stopper = nullptr;
};
VCL_DEFINE_CLASS_NAMED(EngineWatch, "TRemakeEngineWatch")

EngineStopper::EngineStopper(vcl::Component *aForm, int aMs)
{
    m_watch = vcl::make<EngineWatch>();
    m_watch->stopper = this;
    for (int i = 0; i < aForm->componentCount(); ++i)
        if (auto *report = dynamic_cast<TppCustomReport *>(aForm->component(i))) {
            report->freeNotification(m_watch);
            m_engines.append({report, report->Engine()});
        }
    m_thread = std::thread([this, aMs] {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (!m_done.wait_for(lock, std::chrono::milliseconds(aMs), [this] { return m_disarmed; })) {
            m_fired = true;
            for (const auto &[report, engine] : std::as_const(m_engines))
                engine->SetCancelled(true);
        }
    });
}

void EngineStopper::forget(vcl::Component *aReport)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_engines.removeIf([aReport](const auto &aEntry) { return aEntry.first == aReport; });
}

EngineStopper::~EngineStopper()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_disarmed = true;
    }
    m_done.notify_all();
    m_thread.join();
    m_watch->stopper = nullptr;
    m_watch->free();
}

Run runWhole(TppReport *aReport, int aLimitMs, const std::function<QString(TppPage *)> &aRead)
{
    Run run;
    comptest::PageCollector collector(aReport, aRead ? aRead : std::function<QString(TppPage *)>(readPage));
    const EngineStopper watchdog(aReport->owner(), aLimitMs);
    try {
        aReport->PrintToDevices();
    } catch (const vcl::Exception &e) {
        run.error = e.message();
    }
    randomlayouts::showHiddenRecordsBandAgain(aReport->owner());
    if (watchdog.fired())
        run.error = QStringLiteral("the run did not end within %1 s").arg(aLimitMs / 1000);
    for (const auto &[number, text] : std::as_const(collector.pages)) {
        if (number != run.pages.size() + 1 && run.error.isEmpty())
            run.error = QStringLiteral("the run delivered page %1 after page %2").arg(number).arg(run.pages.size());
        run.pages.append(text);
    }
    return run;
}

PreviewSession::PreviewSession(Builder aBuilder) : m_builder(std::move(aBuilder))
{
    // A message the preview shows is noted, not waited on.
    vcl::setMessagePresenter([this](const vcl::MessageRequest &aRequest) {
        m_messages << aRequest.text;
        return int(vcl::mrOk);
    });
    vcl::Application::setExceptionPresenter([this](const QString &, const QString &aText) { m_messages << aText; });
}

PreviewSession::~PreviewSession()
{
    m_preview.reset();
    m_host.reset();
    m_stoppers.clear();
    for (vcl::Component *form : std::as_const(m_forms))
        form->free();
    vcl::setMessagePresenter(nullptr);
    vcl::Application::setExceptionPresenter(nullptr);
}

randomlayouts::Built PreviewSession::make(const randomlayouts::Expanded &aExpanded)
{
    randomlayouts::Built b = m_builder(aExpanded, m_pdf.name());
    m_forms.append(b.form);
    m_stoppers.push_back(std::make_unique<EngineStopper>(b.form, 60000));
    return b;
}

Run PreviewSession::fullRun(const randomlayouts::Expanded &aExpanded) { return runWhole(make(aExpanded).report); }

QStringList PreviewSession::fullPdf(const randomlayouts::Expanded &aExpanded)
{
    randomlayouts::Built b = make(aExpanded);
    return m_pdf.pages([&b](const QString &) {
        b.report->SetDeviceType(QStringLiteral("Printer"));
        b.report->Print();
    });
}

TppPreview *PreviewSession::toolbar() const { return dynamic_cast<TppPreview *>(m_preview.get()); }
TppViewer *PreviewSession::viewer() const { return m_preview->Viewer(); }
QString PreviewSession::shown() const { return readPage(viewer()->ScreenDevice()->GetPage()); }
void PreviewSession::click(QAbstractButton *aButton) { QTest::mouseClick(aButton, Qt::LeftButton); }

void PreviewSession::typePage(int aPage)
{
    QLineEdit *edit = toolbar()->PageEdit();
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, QString::number(aPage));
    QTest::keyClick(edit, Qt::Key_Return);
}

/// Clicks the aIndex-th clickable command of the page on show (top to bottom, from 1) with the
/// mouse; false when there is none.
bool PreviewSession::clickCommand(int aIndex)
{
    TppPage *page = viewer()->ScreenDevice()->GetPage();
    QList<TppDrawCommand *> clickable;
    for (int i = 0; i < page->GetClickableCommandCount(); ++i)
        clickable.append(page->GetClickableCommand(i));
    std::stable_sort(clickable.begin(), clickable.end(), [](auto *a, auto *b) { return a->Top() < b->Top(); });
    if (aIndex < 1 || aIndex > clickable.size())
        return false;
    QTest::mouseClick(viewer()->PaintBox(), Qt::LeftButton, Qt::NoModifier, clickable[aIndex - 1]->GetDrawRect().center());
    return true;
}

// ---- a drill-down opened and closed again by its expander -----------------------------------------------

namespace {

/// A text a drill-down's click is held by: a record's id, an expander's caption or a row of a
/// subreport's child report, with the page and place it printed at (and an expander's key).
struct Followed
{
    int page = 0;
    QString name;
    QString text;
    int top = 0;
    int left = 0;
    QString key;
};

bool sameFollowed(const Followed &aA, const Followed &aB) { return aA.name == aB.name && aA.text == aB.text; }

QString describe(const Followed &aText)
{
    return QStringLiteral("%1 \"%2\" (page %3 at %4,%5)").arg(aText.name, aText.text).arg(aText.page).arg(aText.top).arg(aText.left);
}

/// Reads the texts of aPage a drill-down's click is held by, in the order the page placed them
/// (the order the report printed them in, which reading order is not across columns): the
/// records' ids, the expanders' captions (with the key a click on them opens) and the rows of the
/// subreports' child reports, a line each after the page's number.
QString readFollowed(TppPage *aPage)
{
    aPage->UpdateDeferredCommands(nullptr);
    QStringList lines{QString::number(aPage->AbsolutePageNo())};
    for (int i = 0; i < aPage->GetDrawCommandCount(); ++i) {
        auto *text = dynamic_cast<TppDrawText *>(aPage->GetDrawCommand(i));
        vcl::Component *component = text ? text->TextComponent() : nullptr;
        if (!component)
            continue;
        const QString name = component->name();
        if (name == QLatin1String("ppId") || name.startsWith(QLatin1String("ppOpen")) ||
            name.startsWith(QLatin1String("ppChildField")) || name.startsWith(QLatin1String("ppChildLabel")))
            lines << QStringLiteral("%1\t%2\t%3\t%4\t%5").arg(name, text->Text()).arg(text->Top()).arg(text->Left()).arg(text->ExpansionKey());
    }
    return lines.join(u'\n');
}

/// The texts of a run read by readFollowed, in order over its pages.
QList<Followed> followedOf(const Run &aRun)
{
    QList<Followed> texts;
    for (const QString &page : aRun.pages) {
        const QStringList lines = page.split(u'\n');
        const int number = lines.first().toInt();
        for (const QString &line : lines.mid(1)) {
            const QStringList fields = line.split(u'\t');
            texts.append({number, fields.value(0), fields.value(1), fields.value(2).toInt(), fields.value(3).toInt(), fields.value(4)});
        }
    }
    return texts;
}

/// The bands whose printings a drill-down's rows can be followed in: each prints once a record, a
/// group or a report, never again for a page the rows add (as a page or column band, or a group
/// header printed again on the next page, does).
bool printsOnceAnInstance(TppBand *aBand)
{
    return dynamic_cast<TppDetailBand *>(aBand) || dynamic_cast<TppTitleBand *>(aBand) || dynamic_cast<TppSummaryBand *>(aBand) ||
           dynamic_cast<TppGroupFooterBand *>(aBand);
}

} // namespace

randomlayouts::Expanded PreviewSession::expandedNow(const randomlayouts::Built &aBuilt, bool aExpandAllToggled)
{
    randomlayouts::Expanded now{aBuilt.drillDown->Expansions()->toStringList(), aExpandAllToggled, {}};
    for (TppSubReport *later : aBuilt.drillDowns.mid(1))
        now.laterKeys.append(later->Expansions()->toStringList());
    // A later drill-down not opened at all is the one the reference builds.
    while (!now.laterKeys.isEmpty() && now.laterKeys.last().isEmpty())
        now.laterKeys.removeLast();
    return now;
}

QStringList PreviewSession::previewParted(const QString &aWhat, const Run &aReference, int aStayOn,
                                          const std::function<bool(TppPage *)> &aFind)
{
    QStringList parted;
    if (aReference.pages.isEmpty())
        return parted;
    int found = 0;
    const int last = int(aReference.pages.size());
    click(toolbar()->FirstButton());
    for (int number = 1; number <= last; ++number) {
        if (number > 1)
            click(toolbar()->NextButton());
        if (const int shownNo = viewer()->GetAbsolutePageNo(); shownNo != number) {
            parted << QStringLiteral("%1: the preview shows page %2 where its page %3 comes").arg(aWhat).arg(shownNo).arg(number);
            break;
        }
        const QString text = shown();
        seen.append({aWhat, number, text});
        if (const auto same = samePage(text, aReference.pages[number - 1]); !same)
            parted << QStringLiteral("%1, page %2: %3").arg(aWhat).arg(number).arg(QString::fromStdString(same.message()));
        if (aFind && aFind(viewer()->ScreenDevice()->GetPage()))
            found = number;
    }
    if (parted.isEmpty()) {
        click(toolbar()->NextButton());
        if (const int shownNo = viewer()->GetAbsolutePageNo(); shownNo != last)
            parted << QStringLiteral("%1: the preview goes on to page %2 past the full run's last, %3").arg(aWhat).arg(shownNo).arg(last);
    }
    typePage(found ? found : std::clamp(aStayOn, 1, last));
    return parted;
}

QStringList PreviewSession::drillDownOpened(int aIndex, const randomlayouts::Built &aBuilt, const Run &aBefore,
                                            const randomlayouts::Expanded &aExpanded)
{
    QStringList parted;
    TppPage *page = viewer()->ScreenDevice()->GetPage();
    if (!page || aBuilt.drillDowns.isEmpty())
        return parted;
    // The captions on show of drill-downs that open on a click, not open yet, that a click there
    // reaches (not under another clickable text, as captions of two drill-downs at one place).
    // A caption that begins past the paper is not drawn: it has no place on the screen to click.
    auto drawn = [](TppDrawCommand *aCommand) { return !aCommand->GetDrawRect().isEmpty(); };
    auto isExpander = [this, &aBuilt, &drawn](TppDrawCommand *aCommand) {
        vcl::Component *producer = aCommand->OnClick().Data;
        if (!producer || !vcl::Component::isAlive(producer, aCommand->OnClick().Serial))
            return false;
        if (!drawn(aCommand))
            return false;
        const QPoint center = aCommand->GetDrawRect().center();
        TppDrawCommand *reached = nullptr;
        if (!viewer()->ScreenDevice()->FindClickableCommand(center.x(), center.y(), reached) || reached != aCommand)
            return false;
        return std::any_of(aBuilt.drillDowns.begin(), aBuilt.drillDowns.end(), [producer, aCommand](TppSubReport *aSub) {
            return !aSub->ExpandAll() && aSub->GetDrillDownComponent() == producer &&
                   aSub->Expansions()->indexOf(aCommand->ExpansionKey()) < 0;
        });
    };
    QList<TppDrawCommand *> expanders;
    for (int i = 0; i < page->GetClickableCommandCount(); ++i)
        if (TppDrawCommand *command = page->GetClickableCommand(i); isExpander(command))
            expanders.append(command);
    if (expanders.isEmpty())
        return parted;
    std::stable_sort(expanders.begin(), expanders.end(), [](auto *a, auto *b) { return a->Top() < b->Top(); });
    TppDrawCommand *clicked = expanders[(std::max(aIndex, 1) - 1) % expanders.size()];
    // What the user saw clicked: the click makes the page again, and its commands go.
    const int pageNo = viewer()->GetAbsolutePageNo();
    const int top = clicked->Top();
    const int left = clicked->Left();
    auto *caption = dynamic_cast<TppDrawText *>(clicked);
    vcl::Component *opener = clicked->OnClick().Data;
    const QString openerName = opener->name();
    const QString what = QStringLiteral("k%1, the expander \"%2\" at %3,%4 of page %5")
                             .arg(aIndex)
                             .arg(caption ? caption->Text() : QString())
                             .arg(top)
                             .arg(left)
                             .arg(pageNo);
    QList<QStringList> keysBefore;
    for (TppSubReport *sub : aBuilt.drillDowns)
        keysBefore.append(sub->Expansions()->toStringList());
    QTest::mouseClick(viewer()->PaintBox(), Qt::LeftButton, Qt::NoModifier, clicked->GetDrawRect().center());

    // The click opens one printing of one drill-down: its key joins that drill-down's expansions.
    int opened = -1;
    QString key;
    for (int i = 0; i < aBuilt.drillDowns.size(); ++i) {
        const QStringList keys = aBuilt.drillDowns[i]->Expansions()->toStringList();
        if (keys == keysBefore[i])
            continue;
        if (opened < 0 && keys.size() == keysBefore[i].size() + 1 && keys.mid(0, keysBefore[i].size()) == keysBefore[i]) {
            opened = i;
            key = keys.last();
        } else {
            parted << QStringLiteral("%1: the expansions of %2 went from \"%3\" to \"%4\"")
                          .arg(what, aBuilt.drillDowns[i]->name(), keysBefore[i].join(u'|'), keys.join(u'|'));
        }
    }
    if (opened < 0) {
        parted << QStringLiteral("%1: the click opened nothing").arg(what);
        return parted;
    }
    TppSubReport *sub = aBuilt.drillDowns[opened];
    const QStringList keysWere = keysBefore[opened];
    const randomlayouts::Expanded after = expandedNow(aBuilt, aExpanded.expandAllToggled);
    // Opened by its key on a fresh report, the report prints the pages the click made: every page
    // of the preview reads as that report's page. The walk stops on the page showing the expander
    // that was clicked (its printing keeps its key).
    const Run opening = runWhole(make(after).report);
    // The printing may print its caption past the paper only (the caption stands past its column's
    // width, and the printing moved to a column further right): no page then shows it to click.
    bool pastThePaper = false;
    parted << previewParted(QStringLiteral("opened by %1").arg(what), opening, pageNo, [&](TppPage *aPage) {
        for (int i = 0; i < aPage->GetClickableCommandCount(); ++i)
            if (TppDrawCommand *command = aPage->GetClickableCommand(i);
                command->OnClick().Data == opener && command->ExpansionKey() == key) {
                if (drawn(command))
                    return true;
                pastThePaper = true;
            }
        return false;
    });
    const int expanderPage = viewer()->GetAbsolutePageNo();
    // Opened, the report may stop as the fresh report stops.
    m_messages.removeAll(opening.error);

    // The click adds the child's rows to the clicked printing and changes nothing else the records
    // print; opened on every printing instead, the child prints those rows there. The texts a
    // printing holds are the ones between it and the next record or caption, in the order the
    // pages placed them (a child's rows may go on past the pages a section below it took); a
    // caption of a band of its own holds those just before it too (the band may place the
    // subreport's first rows before it).
    const QString n = sub->name().mid(QStringLiteral("ppSubReport").size());
    auto isRow = [&n](const Followed &aText) {
        return aText.name == QLatin1String("ppChildField") + n || aText.name == QLatin1String("ppChildLabel") + n;
    };
    auto isRecord = [&openerName](const Followed &aText) { return aText.name == QLatin1String("ppId") || aText.name == openerName; };
    // The records and captions in order, and the child's rows held after each (before the first: -1).
    struct Held
    {
        QList<Followed> records;
        QList<QStringList> rowsAfter;
        QStringList rowsFirst;
    };
    auto heldOf = [&](const QList<Followed> &aTexts) {
        Held held;
        for (const Followed &text : aTexts) {
            if (isRecord(text)) {
                held.records.append(text);
                held.rowsAfter.append(QStringList());
            } else if (isRow(text)) {
                (held.records.isEmpty() ? held.rowsFirst : held.rowsAfter.last()) << text.text;
            }
        }
        return held;
    };
    auto recordTexts = [](const Held &aHeld) {
        QStringList texts;
        for (const Followed &text : aHeld.records)
            texts << text.name + u' ' + text.text;
        return texts;
    };
    const bool captionOfItsOwn = openerName != QLatin1String("ppId");
    // The rows printing aIndex of aHeld holds.
    auto rowsOf = [captionOfItsOwn](const Held &aHeld, int aIndex) {
        QStringList rows = captionOfItsOwn ? (aIndex > 0 ? aHeld.rowsAfter[aIndex - 1] : aHeld.rowsFirst) : QStringList();
        return rows + aHeld.rowsAfter[aIndex];
    };
    const Run taggedBefore = runWhole(make(aExpanded).report, kRunLimitMs, readFollowed);
    const Run taggedAfter = runWhole(make(after).report, kRunLimitMs, readFollowed);
    if (printsOnceAnInstance(sub->Band()) && printsOnceAnInstance(dynamic_cast<TppComponent *>(opener)->Band()) &&
        taggedBefore.error.isEmpty() && taggedAfter.error.isEmpty() && opening.error.isEmpty()) {
        const Held was = heldOf(followedOf(taggedBefore));
        const Held now = heldOf(followedOf(taggedAfter));
        int at = -1;
        for (int i = 0; i < was.records.size() && at < 0; ++i)
            if (was.records[i].name == openerName && was.records[i].page == pageNo && was.records[i].top == top &&
                was.records[i].left == left)
                at = i;
        const QStringList records = recordTexts(was);
        // Where the records aOther prints first part from those printed before the click.
        auto recordsParted = [&](const QString &aHow, const Held &aOther, const QStringList &aOtherRecords) {
            int i = 0;
            while (i < records.size() && i < aOtherRecords.size() && records[i] == aOtherRecords[i])
                ++i;
            parted << aHow.arg(what, i < aOtherRecords.size() ? describe(aOther.records[i]) : QStringLiteral("nothing"),
                               i < records.size() ? describe(was.records[i]) : QStringLiteral("nothing"));
        };
        QStringList opened;
        if (at < 0) {
            parted << QStringLiteral("%1: no text printed there in the full run").arg(what);
        } else if (const QStringList recordsNow = recordTexts(now); recordsNow != records) {
            recordsParted(QStringLiteral("%1: opened, the report prints %2 where it printed %3 before"), now, recordsNow);
        } else {
            // Every other printing keeps the rows it held.
            for (int i = -1; i < records.size(); ++i) {
                const bool around = i == at || (captionOfItsOwn && i == at - 1);
                const QStringList &rowsWas = i < 0 ? was.rowsFirst : was.rowsAfter[i];
                const QStringList &rowsNow = i < 0 ? now.rowsFirst : now.rowsAfter[i];
                if (!around && rowsWas != rowsNow)
                    parted << QStringLiteral("%1: opened, the child prints \"%2\" after %3, where it printed \"%4\" before")
                                  .arg(what, rowsNow.join(u','), i < 0 ? QStringLiteral("the start") : describe(now.records[i]),
                                       rowsWas.join(u','));
            }
            // Closed, the printing clicked shows none of the child's rows. A caption's rows are
            // placed before it (its band's subreport comes first): rows just before the next
            // caption are that printing's when it is open, and rows just after the one before are
            // that printing's own when it is open (the detail band hidden, footers follow each other).
            auto openBefore = [&](int aIndex) {
                return captionOfItsOwn && aIndex >= 0 && aIndex < was.records.size() && was.records[aIndex].name == openerName &&
                       (sub->ExpandAll() || keysWere.contains(was.records[aIndex].key));
            };
            QStringList closed;
            if (captionOfItsOwn && !openBefore(at - 1))
                closed << (at > 0 ? was.rowsAfter[at - 1] : was.rowsFirst);
            if (!openBefore(at + 1))
                closed << was.rowsAfter[at];
            if (!closed.isEmpty())
                parted << QStringLiteral("%1: closed, the child printed \"%2\" there").arg(what, closed.join(u','));
            opened = rowsOf(now, at);
        }
        // Opened on every printing (the first drill-down's ExpandAll), the child prints the same
        // rows at the clicked printing. Only where records part the printings: with the detail band
        // hidden (or records hidden by its handler) two printings may stand with no record between
        // them, and their rows read as the clicked printing's.
        const TppBand *detailBand = aBuilt.report->FindDetailBand();
        const bool recordsPartPrintings = detailBand && detailBand->Visible() &&
                                          !aBuilt.form->findComponent(QStringLiteral("ppHideEvery"));
        if (at >= 0 && parted.isEmpty() && sub == aBuilt.drillDown && recordsPartPrintings) {
            randomlayouts::Expanded every = aExpanded;
            every.keys.clear();
            every.expandAllToggled = !aExpanded.expandAllToggled;
            const Run taggedEvery = runWhole(make(every).report, kRunLimitMs, readFollowed);
            if (taggedEvery.error.isEmpty()) {
                const Held all = heldOf(followedOf(taggedEvery));
                const QStringList recordsEvery = recordTexts(all);
                if (recordsEvery != records) {
                    recordsParted(QStringLiteral("%1: opened on every printing, the report prints %2 where it printed %3"), all,
                                  recordsEvery);
                } else if (const QStringList everyRows = rowsOf(all, at); everyRows != opened) {
                    parted << QStringLiteral("%1: opened, the child prints \"%2\" there; opened on every printing, \"%3\"")
                                  .arg(what, opened.join(u','), everyRows.join(u','));
                }
            }
        }
    }

    // The same expander clicked again closes what it opened: every page reads as before.
    TppPage *shownPage = viewer()->ScreenDevice()->GetPage();
    TppDrawCommand *again = nullptr;
    for (int i = 0; shownPage && i < shownPage->GetClickableCommandCount() && !again; ++i)
        if (TppDrawCommand *command = shownPage->GetClickableCommand(i);
            command->OnClick().Data == opener && command->ExpansionKey() == key && drawn(command))
            again = command;
    // A report the opened printing stops (its band never fits then) may show it on no page: the
    // user cannot close it again.
    if (!again && (!opening.error.isEmpty() || pastThePaper))
        return parted;
    if (!again) {
        parted << QStringLiteral("%1: opened, no page of the preview shows it (page %2 on show)").arg(what).arg(expanderPage);
        return parted;
    }
    QTest::mouseClick(viewer()->PaintBox(), Qt::LeftButton, Qt::NoModifier, again->GetDrawRect().center());
    for (int i = 0; i < aBuilt.drillDowns.size(); ++i)
        if (const QStringList keys = aBuilt.drillDowns[i]->Expansions()->toStringList(); keys != keysBefore[i])
            parted << QStringLiteral("%1: clicked again, the expansions of %2 are \"%3\", not \"%4\" as before")
                          .arg(what, aBuilt.drillDowns[i]->name(), keys.join(u'|'), keysBefore[i].join(u'|'));
    parted << previewParted(QStringLiteral("closed again by %1").arg(what), aBefore, pageNo);
    return parted;
}

// ---- clicks whose handler frees or makes again what was clicked ---------------------------------------

/// Binds the OnDrawCommandClick of aBuilt's id text (before its pages are made, so that they are
/// clickable): at a click it does what aAction then says: 1 frees the id text, 2 frees its band, 3
/// reads the report's template again, 4 prints the report again (a drill-through click making the
/// pages anew); 0 nothing.
void PreviewSession::armIdClicks(const randomlayouts::Built &aBuilt, const int &aAction)
{
    auto *id = dynamic_cast<TppComponent *>(aBuilt.form->findComponent(QStringLiteral("ppId")));
    if (!id)
        return;
    vcl::Component *form = aBuilt.form;
    TppReport *report = aBuilt.report;
    const QByteArray stored = comptest::templateBytes(report, ftASCII);
    id->OnDrawCommandClick.bind([form, report, stored, &aAction](vcl::Object *, vcl::Object *) {
        // Nothing of this handler is read after what it does: that may free the handler itself.
        vcl::Component *const owner = form;
        TppReport *const printed = report;
        const int action = aAction;
        if (action == 1 || action == 2) {
            if (vcl::Component *freed = owner->findComponent(action == 1 ? QStringLiteral("ppId") : QStringLiteral("ppDetailBand1")))
                freed->free();
        } else if (action == 3) {
            vcl::MemoryStream stream(stored);
            static_cast<TppTemplate *>(printed->Template())->LoadFromStream(stream);
            randomlayouts::bindHandlers(owner);
        } else if (action == 4) {
            printed->PrintToDevices();
        }
    });
}

/// Clicks the first id text's command of the page on show; false when it shows none.
bool PreviewSession::clickId()
{
    TppPage *page = viewer()->ScreenDevice()->GetPage();
    if (!page)
        return false;
    TppDrawCommand *first = nullptr;
    for (int i = 0; i < page->GetClickableCommandCount(); ++i) {
        TppDrawCommand *command = page->GetClickableCommand(i);
        auto *producer = command->OnClick().Data;
        if (producer && vcl::Component::isAlive(producer, command->OnClick().Serial) &&
            producer->name() == QLatin1String("ppId") && (!first || command->Top() < first->Top()))
            first = command;
    }
    if (!first)
        return false;
    QTest::mouseClick(viewer()->PaintBox(), Qt::LeftButton, Qt::NoModifier, first->GetDrawRect().center());
    return true;
}

/// The numbers of a typed page list ("3,1-2,5-4"), each at most aLast (the report's last page), as
/// typed again.
QString PreviewSession::typedText(const QString &aList, int aLast)
{
    QString typed;
    QString number;
    auto put = [&] {
        if (!number.isEmpty())
            typed += QString::number(std::clamp(number.toInt(), 1, aLast));
        number.clear();
    };
    for (QChar c : aList) {
        if (c.isDigit()) {
            number += c;
            continue;
        }
        put();
        typed += c;
    }
    put();
    return typed;
}

/// The pages a typed page list names, of the report's aLast (each number at most the last, as
/// typed): each once, in page order, as the print dialog lists them. A range runs from its start
/// to its end; one typed backwards names only its two ends.
QList<int> PreviewSession::typedPages(const QString &aList, int aLast)
{
    QSet<int> named;
    for (const QString &item : typedText(aList, aLast).split(u',', Qt::SkipEmptyParts)) {
        const QStringList ends = item.split(u'-');
        const int from = ends.first().toInt();
        const int to = ends.last().toInt();
        named.insert(from);
        named.insert(to);
        for (int page = from + 1; page < to; ++page)
            named.insert(page);
    }
    QList<int> pages(named.begin(), named.end());
    std::sort(pages.begin(), pages.end());
    return pages;
}

/// Presses the preview's Print button and, in the print dialog that comes, types aTyped as the pages
/// to print and prints them to an archive file of its own; answers the pages the archive holds, in
/// its order, and whether the dialog came. The report's other prints stay as the layout has them.
QList<std::pair<int, QString>> PreviewSession::printTyped(TppReport *aReport, const QString &aTyped, bool &aDialogShown)
{
    const QString file = m_archives.filePath(QStringLiteral("typed%1.raf").arg(++m_archivesPrinted));
    const bool showedDialog = aReport->ShowPrintDialog();
    const bool allowedArchive = aReport->AllowPrintToArchive();
    aReport->setShowPrintDialog(true);
    aReport->setAllowPrintToArchive(true);
    const auto restore = qScopeGuard([aReport, showedDialog, allowedArchive] {
        aReport->setShowPrintDialog(showedDialog);
        aReport->setAllowPrintToArchive(allowedArchive);
        aReport->OnPrintDialogCreate.clear();
    });
    aReport->OnPrintDialogCreate.bind([aReport, file, aTyped, &aDialogShown](vcl::Object *) {
        auto *dialog = dynamic_cast<TppPrintDialog *>(aReport->PrintDialog());
        if (!dialog)
            return;
        dialog->ActivateHook = [file, aTyped, &aDialogShown](TppForm *aForm) {
            if (aDialogShown)
                return;
            aDialogShown = true;
            // A list the dialog refuses leaves it open: it is cancelled, and nothing prints.
            comptest::typePagesToArchive(static_cast<TppPrintDialog *>(aForm), aTyped, file);
        };
    });
    click(toolbar()->PrintButton());
    return comptest::archivePages(file, readPage);
}

QList<std::pair<int, QString>> pagesAsked(TppReport *aReport, const QList<int> &aPages, QString *aStopped)
{
    comptest::PageCollector collector(aReport, readPage);
    return pagesAsked(aReport, collector, aPages, aStopped);
}

QList<std::pair<int, QString>> pagesAsked(TppReport *aReport, comptest::PageCollector &aCollector, const QList<int> &aPages,
                                          QString *aStopped, bool aAlone)
{
    comptest::PageCollector &collector = aCollector;
    collector.pages.clear();
    auto *request = vcl::make<TppPageRequest>();
    const auto freeRequest = qScopeGuard([request] { request->free(); });
    if (aAlone && aPages.size() == 1) {
        request->setPageSetting(psSinglePage);
        request->setPageRequested(aPages.first());
    } else {
        request->setPageSetting(psPageList);
        for (int page : aPages)
            request->PageList()->add(QString::number(page));
    }
    collector.device()->SetPageRequest(request);
    const EngineStopper watchdog(aReport->owner(), kRunLimitMs);
    try {
        collector.device()->RequestPage();
    } catch (const vcl::Exception &e) {
        randomlayouts::showHiddenRecordsBandAgain(aReport->owner());
        if (!aStopped)
            throw;
        *aStopped = e.message();
    }
    randomlayouts::showHiddenRecordsBandAgain(aReport->owner());
    if (watchdog.fired()) {
        const QString endless = QStringLiteral("the page request did not end within %1 s").arg(kRunLimitMs / 1000);
        if (!aStopped)
            throw vcl::Exception(endless);
        *aStopped = endless;
    }
    return collector.pages;
}

QStringList PreviewSession::pagesMadeAgain(const QStringList &aMoves)
{
    QStringList parted;
    seen.clear();
    m_messages.clear();
    // A move that never ends is cancelled, and fails, rather than hanging.
    const testsupport::RunWatchdog watchdog(
        [this] {
            for (vcl::Component *form : std::as_const(m_forms))
                for (int i = 0; i < form->componentCount(); ++i)
                    if (auto *report = dynamic_cast<TppReport *>(form->component(i)))
                        report->Engine()->SetCancelled(true);
        },
        150000);
    randomlayouts::Expanded expanded;
    Run reference = fullRun(expanded);
    auto check = [&parted, &reference, this](const QString &aWhat, const QString &aPage, int aNumber) {
        seen.append({aWhat, aNumber, aPage});
        if (aNumber < 1 || aNumber > reference.pages.size())
            parted << QStringLiteral("%1: page %2 of a run of %3").arg(aWhat).arg(aNumber).arg(reference.pages.size());
        else if (const auto same = samePage(aPage, reference.pages[aNumber - 1]); !same)
            parted << QStringLiteral("%1, page %2: %3").arg(aWhat).arg(aNumber).arg(QString::fromStdString(same.message()));
    };
    // A message the full run did not stop with parts from it.
    auto messages = [&parted, &reference, this](const QString &aAfter) {
        for (const QString &message : std::as_const(m_messages))
            if (message != reference.error)
                parted << QStringLiteral("%1: the preview said \"%2\"%3")
                              .arg(aAfter, message,
                                   reference.error.isEmpty() ? QString() : QStringLiteral(" (full run: \"%1\")").arg(reference.error));
        m_messages.clear();
    };

    randomlayouts::Built b = make(expanded);
    // The device that asks again ("a<pages>"): one kept over the moves, whose request takes up
    // where its last one left the report's pages (a later page made, then an earlier one).
    std::unique_ptr<comptest::PageCollector> askingAgain;
    int clickAction = 0;
    if (std::any_of(aMoves.begin(), aMoves.end(), [](const QString &aMove) { return aMove.startsWith(u'c'); }))
        armIdClicks(b, clickAction);
    m_host = std::make_unique<QWidget>();
    m_host->resize(500, 700);
    m_preview = TppPreviewPlugIn::CreateInstance(m_host.get());
    m_host->show();
    m_preview->Viewer()->SetReport(b.report);
    m_preview->BeginPreview();
    try {
        b.report->PrintToDevices();
    } catch (const vcl::Exception &e) {
        m_messages << e.message();
    }
    const bool expandAll = b.drillDown && b.drillDown->ExpandAll();
    if (!reference.pages.isEmpty())
        check(QStringLiteral("opened"), shown(), viewer()->GetAbsolutePageNo());
    messages(QStringLiteral("opened"));
    for (const QString &move : aMoves) {
        // Once the time ran out the runs are cancelled: the moves after it are not the layout's.
        if (watchdog.fired())
            break;
        const QChar kind = move.at(0);
        // What the viewer's calls raise, the preview shows as a message.
        try {
            if (kind == u'n') {
                click(toolbar()->NextButton());
            } else if (kind == u'p') {
                click(toolbar()->PriorButton());
            } else if (kind == u'f') {
                click(toolbar()->FirstButton());
            } else if (kind == u'l') {
                click(toolbar()->LastButton());
            } else if (kind == u'g') {
                // A page of the report: past its end the page edit keeps what it shows.
                typePage(std::clamp(int(move.mid(1).toInt()), 1, std::max(1, int(reference.pages.size()))));
            } else if (kind == u'd') {
                if (!clickCommand(move.mid(1).toInt()))
                    continue;
            } else if (kind == u'k') {
                // A run that stops has no whole report to hold the opened pages to.
                if (!b.drillDown || !reference.error.isEmpty() || reference.pages.isEmpty())
                    continue;
                parted << drillDownOpened(move.mid(1).toInt(), b, reference, expanded);
            } else if (kind == u'e') {
                if (!b.drillDown)
                    continue;
                b.drillDown->SetExpandAll(!b.drillDown->ExpandAll());
                viewer()->RegenerateReport();
            } else if (kind == u'r') {
                b.report->Reset();
                viewer()->RegenerateReport();
            } else if (kind == u'v') {
                viewer()->RegenerateReport();
            } else if (kind == u's' || kind == u'a') {
                QList<int> asked;
                for (const QString &n : move.mid(1).split(u','))
                    asked.append(n.toInt());
                QList<int> received;
                // The pages that came before the request stopped are held to the full run's
                // (which stops as well), and so is the error it stopped with.
                QString stopped;
                const QString asker = kind == u'a' ? QStringLiteral("the device asking again") : QStringLiteral("second device");
                if (kind == u'a' && !askingAgain)
                    askingAgain = std::make_unique<comptest::PageCollector>(b.report, readPage);
                const QList<std::pair<int, QString>> pages =
                    kind == u'a' ? pagesAsked(b.report, *askingAgain, asked, &stopped, true) : pagesAsked(b.report, asked, &stopped);
                if (!stopped.isEmpty())
                    m_messages << stopped;
                for (const auto &[number, text] : std::as_const(pages)) {
                    received.append(number);
                    check(QStringLiteral("%1 asking for %2").arg(asker, move.mid(1)), text, number);
                }
                for (int page : asked) {
                    // A device asking for one page past the end takes the last page (a run that
                    // stops never comes to its end).
                    const bool pastTheEnd = kind == u'a' && page > reference.pages.size();
                    if (pastTheEnd && (!reference.error.isEmpty() || reference.pages.isEmpty()))
                        continue;
                    const int expected = pastTheEnd ? int(reference.pages.size()) : page;
                    if (expected <= reference.pages.size() && !received.contains(expected))
                        parted << QStringLiteral("%1 asking for %2: page %3 never came").arg(asker, move.mid(1)).arg(expected);
                }
                messages(move);
                continue;
            } else if (kind == u'c') {
                // What the click leaves is no layout of the full run's: the moves end here, once
                // the preview has made its pages again and paged to the last and the first.
                clickAction = move.mid(1).toInt();
                // An id that opens a collapsed drill-down is the drill-down's: its click expands the
                // child (whose layout may stop where the collapsed one printed) and runs no handler
                // of the id's own.
                if (std::any_of(b.drillDowns.begin(), b.drillDowns.end(), [](TppSubReport *aSub) {
                        return !aSub->ExpandAll() && aSub->GetDrillDownComponent() &&
                               aSub->GetDrillDownComponent()->name() == QLatin1String("ppId");
                    }))
                    clickAction = 0;
                // A page showing no id is clicked nowhere, and the moves go on over the full run's
                // layout: a later click landing on an id ("d<k>") must leave it as it is.
                if (!clickId()) {
                    clickAction = 0;
                    continue;
                }
                // What the preview raises now (the layout left stops) is shown as a message.
                try {
                    if (clickAction != 4)
                        viewer()->RegenerateReport();
                    click(toolbar()->LastButton());
                    click(toolbar()->FirstButton());
                } catch (const vcl::Exception &e) {
                    m_messages << e.message();
                }
                // The layout a click freed from, or read again (whose bands go by other user names
                // in the messages), stops as it stops; a print again is the full run's.
                if (clickAction == 4)
                    messages(QStringLiteral("after %1").arg(move));
                m_messages.clear();
                break;
            } else if (kind == u'x') {
                // The full run prints no whole report to hold the preview's print to, or no page
                // at all (a report without data prints none, and its print makes no file).
                if (!reference.error.isEmpty() || reference.pages.isEmpty())
                    continue;
                const QStringList printed = m_pdf.pages([this](const QString &) { click(toolbar()->PrintButton()); });
                messages(QStringLiteral("printed from the preview"));
                const QStringList fresh = fullPdf(expanded);
                // Prints the moves' time ran out on were cut where the cancel reached them: their
                // pages tell nothing of the layout (the time is said once the moves end).
                if (watchdog.fired())
                    break;
                if (printed.size() != fresh.size())
                    parted << QStringLiteral("printed from the preview: %1 pages, full run %2").arg(printed.size()).arg(fresh.size());
                for (int i = 0; i < printed.size() && i < fresh.size(); ++i)
                    if (printed[i].simplified() != fresh[i].simplified())
                        parted << QStringLiteral("printed from the preview, page %1: \"%2\" where the full run's reads \"%3\"")
                                      .arg(i + 1)
                                      .arg(printed[i].simplified(), fresh[i].simplified());
            } else if (kind == u't') {
                // As "x": a run that stops, or prints no page, has no whole report to hold the
                // printed pages to.
                if (!reference.error.isEmpty() || reference.pages.isEmpty())
                    continue;
                const QString how = QStringLiteral("pages %1 printed from the preview").arg(move.mid(1));
                const QList<int> wanted = typedPages(move.mid(1), int(reference.pages.size()));
                const QString typed = typedText(move.mid(1), int(reference.pages.size()));
                bool dialogShown = false;
                const QList<std::pair<int, QString>> printed = printTyped(b.report, typed, dialogShown);
                messages(how);
                if (watchdog.fired())
                    break;
                if (!dialogShown)
                    parted << QStringLiteral("%1: no print dialog came").arg(how);
                QList<int> numbers;
                for (const auto &[number, text] : printed) {
                    numbers.append(number);
                    check(how, text, number);
                }
                if (numbers != wanted) {
                    QStringList got;
                    QStringList listed;
                    for (int n : std::as_const(numbers))
                        got << QString::number(n);
                    for (int n : wanted)
                        listed << QString::number(n);
                    parted << QStringLiteral("%1 (typed \"%2\"): pages %3 printed where the list gives %4")
                                  .arg(how, typed, got.join(u','), listed.join(u','));
                }
            }
        } catch (const vcl::Exception &e) {
            m_messages << e.message();
        }
        // What the drill-down now shows opened: the reference follows it.
        if (b.drillDown) {
            const randomlayouts::Expanded now = expandedNow(b, b.drillDown->ExpandAll() != expandAll);
            if (!(now == expanded)) {
                expanded = now;
                reference = fullRun(expanded);
            }
        }
        messages(QStringLiteral("after %1").arg(move));
        if (!reference.pages.isEmpty())
            check(QStringLiteral("shown after %1").arg(move), shown(), viewer()->GetAbsolutePageNo());
    }
    if (watchdog.fired())
        parted << QStringLiteral("the moves did not end within two and a half minutes");
    return parted;
}

// ---- the printings of a report's bands -------------------------------------------------------------

BandPrints::BandPrints(TppCustomReport *aReport) : m_report(aReport)
{
    auto *detail = dynamic_cast<TppDetailBand *>(aReport->FindDetailBand());
    m_across = aReport->Columns() > 1 && detail && detail->ColumnTraversal() == ctLeftToRight;
    m_listener = vcl::make<TppCommunicator>(nullptr);
    m_listener->EventSet().set(ciBandBeforePrint);
    m_listener->EventSet().set(ciBandAfterPrint);
    m_listener->EventSet().set(ciReportEndPage);
    m_listener->OnEventNotify = [this](TppCommunicator *, TppCommunicator *aSender, int aEventID, TraParamList *) {
        if (aEventID == ciReportEndPage) {
            pageEnded();
            return;
        }
        auto *band = dynamic_cast<TppBand *>(aSender);
        if (!band)
            return;
        if (aEventID == ciBandBeforePrint)
            started(band);
        else if (aEventID == ciBandAfterPrint)
            printed(band);
    };
    for (int i = 0; i < aReport->BandCount(); ++i)
        if (TppBand *band = aReport->GetBand(i))
            band->AddEventNotify(m_listener);
    aReport->AddEventNotify(m_listener);
}

BandPrints::~BandPrints()
{
    // Leaving, the listener unlinks itself from every band still there.
    m_listener->free();
}

void BandPrints::started(TppBand *aBand)
{
    TppCustomEngine *engine = m_report->Engine();
    if (!engine || !engine->Page())
        return;
    m_started[aBand] = {engine->Page()->GetDrawCommandCount(), engine->AbsolutePageNo()};
    if (engine->PageHandedOver())
        m_startedHandedOver.insert(aBand);
    else
        m_startedHandedOver.remove(aBand);
}

void BandPrints::printed(TppBand *aBand)
{
    TppCustomEngine *engine = m_report->Engine();
    auto *band = dynamic_cast<TppCustomBand *>(aBand);
    const auto start = m_started.find(aBand);
    if (!engine || !engine->Page() || !band || start == m_started.end())
        return;
    TppPage *page = engine->Page();
    // A printing that went on over pages (a section it holds) placed its commands on the page it
    // ends on, from the first.
    const bool wentOn = start->second.second != engine->AbsolutePageNo();
    const int from = wentOn ? 0 : start->second.first;
    m_started.erase(start);
    noteBoxes(band, engine->AbsolutePageNo(), page->GetDrawCommandCount() == from);
    Printing printing;
    printing.band = aBand->name();
    printing.page = engine->AbsolutePageNo();
    printing.detail = dynamic_cast<TppDetailBand *>(aBand) != nullptr;
    printing.columnHeader = dynamic_cast<TppColumnHeaderBand *>(aBand) != nullptr;
    printing.behind = dynamic_cast<TppPageStyle *>(aBand) != nullptr;
    const QRect rect = band->PrintRect();
    printing.left = rect.left();
    printing.right = rect.left() + rect.width();
    printing.top = rect.top();
    // A band that went on over a page (a section it holds), whose page a section handed over, or
    // that a section left at the page's bottom, placed what it holds where it stood before.
    printing.notHeldToItsTop = engine->PageHandedOver() || wentOn || rect.top() >= band->PageBottom();
    printing.onTheSectionsPage = wentOn || rect.top() >= band->PageBottom();
    if (printing.behind && engine->PageHandedOver())
        m_pagesTheStyleTook.insert(printing.page);
    printing.begunOnTheSectionsPage = !wentOn && m_startedHandedOver.contains(aBand) && m_pagesTheStyleTook.contains(printing.page) &&
                                      (dynamic_cast<TppColumnHeaderBand *>(aBand) || dynamic_cast<TppGroupHeaderBand *>(aBand));
    if (auto *header = dynamic_cast<TppHeaderBand *>(aBand); header && !header->PrintOnLastPage())
        m_headerRooms.insert(printing.page, header->SpaceUsed());
    printing.bottom = rect.top() + std::max(0, band->SpaceUsed() - band->mmBottomOffset());
    // A band cut at the page bottom (one that never fits) leaves out what lies below it.
    if (band->PageBottom() > printing.top)
        printing.bottom = std::min(printing.bottom, band->PageBottom());
    for (int i = from; i < page->GetDrawCommandCount(); ++i) {
        TppDrawCommand *command = page->GetDrawCommand(i);
        if (m_taken.contains(command->serial()))
            continue;
        m_taken.insert(command->serial());
        printing.placed.append({command, command->serial(), command->Top()});
    }
    // Records across the columns print the column footer as each row starts, in its column's one
    // place at the column's foot: a print of it where it printed before on this page is that one
    // again, not a band printed over another.
    if (dynamic_cast<TppColumnFooterBand *>(aBand) &&
        std::any_of(m_printings.begin(), m_printings.end(), [&printing](const Printing &aBefore) {
            return aBefore.band == printing.band && aBefore.page == printing.page && aBefore.left == printing.left &&
                   aBefore.top == printing.top &&
                   aBefore.right == printing.right && aBefore.bottom == printing.bottom;
        }))
        return;
    if (!printing.placed.isEmpty())
        m_printings.append(printing);
}

void BandPrints::noteBoxes(TppCustomBand *aBand, int aPageNo, bool aPlacedNothing)
{
    // A fixed box takes its rectangle on the page whatever its child finds: a band that took room
    // there holding one printed there.
    for (int i = 0; i < aBand->ObjectCount() && aBand->SpaceUsed() > 0; ++i)
        if (auto *sub = dynamic_cast<TppSubReport *>(aBand->Objects(i));
            sub && sub->PrintBehavior() == pbFixed && sub->Visible()) {
            m_boxPages.insert(aPageNo);
            // A group header's box prints again with the header; one of a body band (a group
            // footer moved on to the next page) is that band's print there. Not one the band only
            // went on with from an earlier page, showing nothing: the record printed before, and
            // the page holds nothing new of it. A box that shows its child's first page (not one
            // going over all its data) takes its room here for the first time, though: it waited
            // for this page where the earlier one had too little room left.
            const bool placedAnew = !sub->TraverseAllData() && sub->SpaceUsed() > 0;
            const bool wentOnEmpty = aBand->WentOn() && aPlacedNothing && !placedAnew;
            if (!wentOnEmpty && !dynamic_cast<TppGroupHeaderBand *>(aBand) && !dynamic_cast<TppHeaderBand *>(aBand) &&
                !dynamic_cast<TppFooterBand *>(aBand) && !dynamic_cast<TppColumnHeaderBand *>(aBand) &&
                !dynamic_cast<TppColumnFooterBand *>(aBand) && !dynamic_cast<TppPageStyle *>(aBand))
                m_bodyBoxPages.insert(aPageNo);
        }
}

void BandPrints::pageEnded()
{
    // A band's print that stops unfinished on this page (a section of the band waits for a page
    // of its own) ends on a later page; what it placed here, its box among it, is its print here
    // all the same. Only a part of the print begun on this page tells what it used here.
    TppCustomEngine *engine = m_report->Engine();
    if (!engine || !engine->Page())
        return;
    for (const auto &[band, start] : m_started)
        if (auto *custom = dynamic_cast<TppCustomBand *>(band); custom && start.second == engine->AbsolutePageNo())
            noteBoxes(custom, start.second, engine->Page()->GetDrawCommandCount() == start.first);
}

QString BandPrints::bandOf(const TppDrawCommand *aCommand) const
{
    for (const Printing &printing : m_printings)
        for (const Placed &placed : printing.placed)
            if (placed.command == aCommand && vcl::Component::isAlive(placed.command, placed.serial))
                return printing.band;
    return QString();
}

int BandPrints::roomClosedUpOn(const TppPage *aPage) const
{
    return aPage->LastPage() ? m_headerRooms.value(aPage->AbsolutePageNo()) : 0;
}

QStringList BandPrints::partedOn(TppPage *aPage)
{
    struct Text
    {
        int printing;
        int top;
        int left;
        QString text;
    };
    QList<Printing> printings;
    QList<Text> texts;
    QStringList aboveTheirBand;
    for (const Printing &heard : std::as_const(m_printings)) {
        if (heard.behind)
            continue;
        Printing printing = heard;
        printing.placed.clear();
        for (const Placed &placed : heard.placed)
            if (vcl::Component::isAlive(placed.command, placed.serial) && placed.command->Page() == aPage)
                printing.placed.append(placed);
        if (printing.placed.isEmpty())
            continue;
        // Moved with its commands at the page end (a header left off the last page closes its gap).
        const int moved = printing.placed.first().command->Top() - printing.placed.first().top;
        printing.top += moved;
        printing.bottom += moved;
        for (const Placed &placed : std::as_const(printing.placed)) {
            auto *text = dynamic_cast<TppDrawText *>(placed.command);
            if (!text)
                continue;
            // Nothing on a band stands above it: a text placed there lies over what the page
            // printed before the band (its header).
            if (!printing.notHeldToItsTop && text->Top() < printing.top)
                aboveTheirBand << QStringLiteral("page %1: a text of %2 at %3,%4 stands above the band's place from %5 mm")
                                      .arg(aPage->AbsolutePageNo())
                                      .arg(printing.band)
                                      .arg(text->Top())
                                      .arg(text->Left())
                                      .arg(printing.top / 1000.0);
            if (text->Text().trimmed().isEmpty())
                continue;
            if (text->Top() >= printing.top && text->Top() < printing.bottom && text->Left() >= printing.left &&
                text->Left() < printing.right)
                texts.append({int(printings.size()), text->Top(), text->Left(), text->Text()});
        }
        printings.append(printing);
    }
    m_printings.clear();
    m_taken.clear();
    m_pagesTheStyleTook.clear();

    QStringList parted = aboveTheirBand;
    const int pageNo = aPage->AbsolutePageNo();
    auto place = [](const Printing &p) {
        return QStringLiteral("%1 from %2 to %3 mm, %4 to %5 mm across")
            .arg(p.band)
            .arg(p.top / 1000.0)
            .arg(p.bottom / 1000.0)
            .arg(p.left / 1000.0)
            .arg(p.right / 1000.0);
    };
    for (int i = 0; i < printings.size(); ++i)
        for (int j = i + 1; j < printings.size(); ++j) {
            const Printing &a = printings[i];
            const Printing &b = printings[j];
            if (a.top < b.bottom && b.top < a.bottom && a.left < b.right && b.left < a.right)
                parted << QStringLiteral("page %1: %2 overlaps %3 printed before it").arg(pageNo).arg(place(b), place(a));
        }
    for (int i = 0; i < texts.size(); ++i)
        for (int j = i + 1; j < texts.size(); ++j)
            if (texts[i].printing != texts[j].printing && texts[i].top == texts[j].top && texts[i].left == texts[j].left)
                parted << QStringLiteral("page %1: \"%2\" of %3 and \"%4\" of %5 print at %6,%7")
                              .arg(pageNo)
                              .arg(texts[i].text, printings[texts[i].printing].band, texts[j].text,
                                   printings[texts[j].printing].band)
                              .arg(texts[i].top)
                              .arg(texts[i].left);
    // A page the page style's section took over is the section's: a column or group header of
    // the report's that begins on it prints onto the section's rows.
    for (const Printing &p : std::as_const(printings))
        if (p.begunOnTheSectionsPage)
            parted << QStringLiteral("page %1: %2 prints on the page the page style's section took").arg(pageNo).arg(place(p));
    // The column headers head their columns in one line: a column a later row of records across
    // starts (below a group band) has its header there too, not beside the row's first record.
    QList<int> headerTops;
    for (const Printing &p : std::as_const(printings))
        if (p.columnHeader && !p.onTheSectionsPage && !headerTops.contains(p.top))
            headerTops.append(p.top);
    if (headerTops.size() > 1) {
        QStringList at;
        for (int top : std::as_const(headerTops))
            at << QString::number(top / 1000.0);
        parted << QStringLiteral("page %1: the column headers print at %2 mm, not in one line").arg(pageNo).arg(at.join(QStringLiteral(", ")));
    }
    // The records in reading order: each detail printing after the one before it on the page. A
    // printing that went on over a section's page, or that the section left at the page's bottom,
    // stands on the section's page, which takes the place of the whole page: its place says
    // nothing of where it stands in that order, and the records after it follow it wherever they
    // print on the page.
    const Printing *previous = nullptr;
    for (const Printing &p : std::as_const(printings)) {
        if (!p.detail || p.onTheSectionsPage)
            continue;
        if (previous) {
            const auto key = [this](const Printing &q) {
                return m_across ? std::pair(q.top, q.left) : std::pair(q.left, q.top);
            };
            if (key(p) < key(*previous))
                parted << QStringLiteral("page %1: the detail printed at %2,%3 after the one at %4,%5, out of reading order %6")
                              .arg(pageNo)
                              .arg(p.top)
                              .arg(p.left)
                              .arg(previous->top)
                              .arg(previous->left)
                              .arg(m_across ? QStringLiteral("across") : QStringLiteral("down"));
        }
        previous = &p;
    }
    return parted;
}

} // namespace remake
