// app/Unit1.cpp
#include "app/Unit1.h"
#include "app/ReportHandOver.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/DataLinkDialog.h"
#include "platform/vcl/DBGrid.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Exceptions.h"
#include "platform/vcl/Path.h"
#include "platform/vcl/SqlQuery.h"
#include "platform/vcl/StringList.h"
#include "platform/vcl/UdlFile.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <cstdio>

VCL_DEFINE_CLASS(TForm1)

namespace {

// The window's stored outer size; the client area is what is left inside the frame and caption.
constexpr int kWidth = 832;
constexpr int kHeight = 606;
constexpr int kClientWidth = kWidth - 8;
constexpr int kClientHeight = kHeight - 27;

QPushButton *makeButton(QWidget *parent, const QString &caption, int left, int top)
{
    auto *button = new QPushButton(caption, parent);
    button->setGeometry(left, top, 75, 25);
    return button;
}

QLabel *makeLabel(QWidget *parent, const QString &caption, int left, int top)
{
    auto *label = new QLabel(caption, parent);
    label->setGeometry(left, top, 48, 12);
    label->setContentsMargins(0, 0, 0, 0);
    return label;
}

// What went wrong stays readable for the user or support on the terminal, while the window shows
// only its own message. Error texts of this program carry no passwords.
void logCause(const char *action, const char *cause)
{
    std::fprintf(stderr, "folionex: %s: %s\n", action, cause);
    std::fflush(stderr);
}

// The hourglass while the window waits for the database server.
struct ConnectingCursor
{
    ConnectingCursor() : previous(vcl::Screen::cursor()) { vcl::Screen::setCursor(vcl::crHourGlass); }
    ~ConnectingCursor() { vcl::Screen::setCursor(previous); }
    vcl::TCursor previous;
};

} // namespace

TForm1::TForm1() = default;
TForm1::~TForm1() = default;

void TForm1::create(vcl::Component *owner)
{
    Form::create(owner);
    setName(QStringLiteral("Form1"));
    setCaption(QStringLiteral("Form1"));
    QFont font(QStringLiteral("宋体"));
    font.setPixelSize(12);
    setFont(font);
    resize(kClientWidth, kClientHeight);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - QPoint(kWidth / 2, kHeight / 2));

    Label1 = makeLabel(this, QStringLiteral("报表名称"), 288, 14);
    Label2 = makeLabel(this, QStringLiteral("报表内容"), 472, 14);
    CheckListBox1 = new QListWidget(this);
    CheckListBox1->setGeometry(0, 48, 201, 529);
    Button1 = makeButton(this, QStringLiteral("设置连接"), 16, 8);
    Button2 = makeButton(this, QStringLiteral("连接数据"), 112, 8);
    DBGrid1 = new vcl::db::DBGrid(this);
    DBGrid1->setGeometry(200, 48, 616, 529);
    DBGrid1->setReadOnly(true);
    DBGrid1->setTitleFont(font);
    Button3 = makeButton(this, QStringLiteral("打开报表"), 208, 8);
    Edit1 = new QLineEdit(this);
    Edit1->setGeometry(344, 10, 121, 20);
    Edit2 = new QLineEdit(this);
    Edit2->setGeometry(528, 10, 121, 20);
    Button4 = makeButton(this, QStringLiteral("设计报表"), 656, 8);
    Button5 = makeButton(this, QStringLiteral("退    出"), 736, 8);
    // Exit is honoured even while the window waits for a database server.
    vcl::Application::addExitControl(Button5);

    db_old = vcl::make<vcl::db::SqlConnection>(this);
    db_old->setName(QStringLiteral("db_old"));
    db_old->setLoginPrompt(false);
    ADOQuery1 = vcl::make<vcl::db::SqlQuery>(this);
    ADOQuery1->setName(QStringLiteral("ADOQuery1"));
    ADOQuery1->setConnection(db_old);
    DataSource1 = vcl::make<vcl::db::DataSource>(this);
    DataSource1->setName(QStringLiteral("DataSource1"));
    DataSource1->setDataSet(ADOQuery1);
    DBGrid1->setDataSource(DataSource1);
    m_handOver = createReportHandOver(this, DataSource1);

    // The buttons are Qt widgets rather than components, so the handlers get no sender; none of
    // them looks at it.
    connect(Button1, &QPushButton::clicked, this, [this] { vcl::guarded([this] { Button1Click(nullptr); }); });
    connect(Button2, &QPushButton::clicked, this, [this] { vcl::guarded([this] { Button2Click(nullptr); }); });
    connect(Button3, &QPushButton::clicked, this, [this] { vcl::guarded([this] { Button3Click(nullptr); }); });
    connect(Button4, &QPushButton::clicked, this, [this] { vcl::guarded([this] { Button4Click(nullptr); }); });
    connect(Button5, &QPushButton::clicked, this, [this] { vcl::guarded([this] { Button5Click(nullptr); }); });
}

void TForm1::destroy()
{
    destroying();
    m_handOver.reset();
    Form::destroy();
}

void TForm1::setReportHandOver(std::unique_ptr<ReportHandOver> handOver) { m_handOver = std::move(handOver); }

QString TForm1::programFolder() const
{
    return m_programFolder.isEmpty() ? vcl::Application::exeFolder() : vcl::Path::includeTrailingDelimiter(m_programFolder);
}

void TForm1::Button1Click(vcl::Object *)
{
    // Where the program came from, the desktop opened the file in its data link dialog. No Linux
    // desktop has one, so the program brings its own and uses it on every desktop alike.
    vcl::db::DataLinkDialog::execute(programFolder() + QStringLiteral("sql.udl"));
}

void TForm1::Button2Click(vcl::Object *)
{
    try {
        // Quoted when it must be, so that a program folder with ';' in its name still names the file.
        db_old->setConnectionString(QStringLiteral("FILE NAME=") +
                                    vcl::db::InitString::quote(programFolder() + QStringLiteral("sql.udl")));
        ConnectingCursor cursor;
        db_old->open();
    } catch (const vcl::EAbort &) {
        // The user ended the program while the server kept it waiting.
        return;
    } catch (const std::exception &e) {
        logCause("cannot connect", e.what());
        QString text = QStringLiteral("数据库连接错误！");
        // A server that never answered is worth naming: the user can try later or mend the address.
        if (const auto *timeout = dynamic_cast<const vcl::db::EConnectTimeout *>(&e))
            text += QStringLiteral("\n\n") + timeout->message();
        vcl::showMessage(text);
        return;
    }
    QStringList names;
    db_old->tableNames(names);
    CheckListBox1->clear();
    CheckListBox1->addItems(names);
}

void TForm1::Button3Click(vcl::Object *)
{
    if (CheckListBox1->count() == 0)
        return;
    ADOQuery1->close();
    const int index = CheckListBox1->currentRow();
    if (index < 0 || index >= CheckListBox1->count())
        throw vcl::EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
    // The name comes from the database's catalogue, yet anyone who may create a table chooses it:
    // it is quoted, schema and table apart as the catalogue gave them, so that it can only ever
    // name that table.
    const QString table = db_old->quotedTableName(CheckListBox1->item(index)->text());
    ADOQuery1->sql()->setText(QStringLiteral("select * from ") + table);
    ADOQuery1->open();
}

void TForm1::Button4Click(vcl::Object *)
{
    if (ADOQuery1->isEmpty()) {
        vcl::showMessage(QStringLiteral("没有要设计的格式！"));
        return;
    }
    m_handOver->setTemplateColumns(Edit1->text(), Edit2->text());
    try {
        m_handOver->setTemplateName(ADOQuery1->fieldByName(Edit1->text())->asString());
        m_handOver->loadTemplateFromDatabase();
        m_handOver->setAllowPrintToFile(true);
        m_handOver->showDesignerModal();
    } catch (const std::exception &e) {
        logCause("the design action failed", e.what());
        vcl::showMessage(QStringLiteral("格式设计失败！"));
    } catch (...) {
        logCause("the design action failed", "unknown error");
        vcl::showMessage(QStringLiteral("格式设计失败！"));
    }
}

void TForm1::Button5Click(vcl::Object *) { close(); }
