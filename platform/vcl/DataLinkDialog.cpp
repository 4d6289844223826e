// platform/vcl/DataLinkDialog.cpp
#include "platform/vcl/DataLinkDialog.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/DB.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/SqlQuery.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>

#include <limits>

namespace vcl::db {

VCL_DEFINE_CLASS(DataLinkDialog)

namespace {

QString dialogCaption() { return QStringLiteral("数据链接属性"); }

// The providers the dialog offers, with the Provider value a new file gets for each.
enum Choice { chSQLite, chPostgreSQL, chODBC, chOther };

Choice choiceOf(const QString &provider)
{
    const QString p = provider.trimmed();
    if (p.startsWith(QLatin1String("SQLite"), Qt::CaseInsensitive))
        return chSQLite;
    if (p.startsWith(QLatin1String("PostgreSQL"), Qt::CaseInsensitive) ||
        p.startsWith(QLatin1String("PGNP"), Qt::CaseInsensitive))
        return chPostgreSQL;
    if (p.isEmpty() || p.startsWith(QLatin1String("MSDASQL"), Qt::CaseInsensitive))
        return chODBC;
    return chOther;
}

// The keys a field is read from, as the connection reads them (the first one present counts); a
// field is written back under the key the file already uses, else under the first.
struct LinkField
{
    const char *keys[4];
};
const LinkField kSQLiteFile{{"Data Source", "Database"}};
const LinkField kServer{{"Data Source", "Server", "Host"}};
const LinkField kDataSourceName{{"Data Source"}};
const LinkField kCatalog{{"Initial Catalog", "Location", "Database"}};
const LinkField kUserName{{"User ID", "UID", "User"}};
const LinkField kPassword{{"Password", "PWD"}};
const LinkField kOdbc{{"Extended Properties"}};

const LinkField &dataSourceField(int choice)
{
    return choice == chSQLite ? kSQLiteFile : choice == chPostgreSQL ? kServer : kDataSourceName;
}

QString keyOf(const InitString &init, const LinkField &field)
{
    for (const char *key : field.keys)
        if (key && init.contains(QLatin1String(key)))
            return QLatin1String(key);
    return QLatin1String(field.keys[0]);
}

QString valueOf(const InitString &init, const LinkField &field) { return init.value(keyOf(init, field)); }

// Puts a field's text in: a text the field shows as the file has it changes nothing, so the file
// keeps how it writes the value; an edited one is written trimmed where `trim` says so, and an
// emptied one removes the key.
void put(InitString &init, const LinkField &field, const QString &text, bool trim)
{
    const QString key = keyOf(init, field);
    if (init.value(key) == text)
        return;
    const QString value = trim ? text.trimmed() : text;
    if (value.isEmpty())
        init.remove(key);
    else
        init.set(key, value);
}

QLabel *makeLabel(Form *form, const char *name, const QString &caption, int top)
{
    auto *label = new QLabel(caption, form);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(12, top + 3, 120, 18);
    return label;
}

QLineEdit *makeEdit(Form *form, const char *name, QLabel *label, int top)
{
    auto *edit = new QLineEdit(form);
    edit->setObjectName(QLatin1String(name));
    // A field holds what the file holds, however long: a value cut to the edit's usual 32,767
    // characters would be written back cut.
    edit->setMaxLength(std::numeric_limits<int>::max());
    edit->setGeometry(136, top, 244, 24);
    label->setBuddy(edit);
    return edit;
}

QPushButton *makeButton(Form *form, const char *name, const QString &caption, int left, int width)
{
    auto *button = new QPushButton(caption, form);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(left, 196, width, 25);
    return button;
}

} // namespace

void DataLinkDialog::create(Component *owner)
{
    Form::create(owner);
    setName(QStringLiteral("DataLinkDialog"));
    setCaption(dialogCaption());
    setBorderStyle(bsDialog);

    lblProvider = makeLabel(this, "lblProvider", QStringLiteral("提供程序:"), 12);
    cbxProvider = new QComboBox(this);
    cbxProvider->setObjectName(QStringLiteral("cbxProvider"));
    cbxProvider->setGeometry(136, 12, 244, 24);
    cbxProvider->addItems({QStringLiteral("SQLite"), QStringLiteral("PostgreSQL"), QStringLiteral("ODBC")});
    lblProvider->setBuddy(cbxProvider);
    lblDataSource = makeLabel(this, "lblDataSource", QStringLiteral("数据源:"), 42);
    edtDataSource = makeEdit(this, "edtDataSource", lblDataSource, 42);
    lblCatalog = makeLabel(this, "lblCatalog", QStringLiteral("初始目录:"), 72);
    edtCatalog = makeEdit(this, "edtCatalog", lblCatalog, 72);
    lblUserName = makeLabel(this, "lblUserName", QStringLiteral("用户名:"), 102);
    edtUserName = makeEdit(this, "edtUserName", lblUserName, 102);
    lblPassword = makeLabel(this, "lblPassword", QStringLiteral("密码:"), 132);
    edtPassword = makeEdit(this, "edtPassword", lblPassword, 132);
    edtPassword->setEchoMode(QLineEdit::Password);
    lblOdbc = makeLabel(this, "lblOdbc", QStringLiteral("ODBC 连接字符串:"), 162);
    edtOdbc = makeEdit(this, "edtOdbc", lblOdbc, 162);
    btnTest = makeButton(this, "btnTest", QStringLiteral("测试连接"), 12, 90);
    btnOK = makeButton(this, "btnOK", QStringLiteral("确定"), 212, 80);
    btnCancel = makeButton(this, "btnCancel", QStringLiteral("取消"), 300, 80);
    btnOK->setDefault(true);
    setButtonModalResult(btnCancel, mrCancel);
    setFixedSize(392, 233);
    setPosition(poScreenCenter);

    connect(cbxProvider, &QComboBox::currentIndexChanged, this, [this] { guarded([this] { providerChanged(); }); });
    connect(btnTest, &QPushButton::clicked, this, [this] { guarded([this] { btnTestClick(); }); });
    connect(btnOK, &QPushButton::clicked, this, [this] { guarded([this] { btnOKClick(); }); });
    providerChanged();
}

bool DataLinkDialog::execute(const QString &path)
{
    auto *dialog = make<DataLinkDialog>(nullptr);
    const auto freeDialog = qScopeGuard([dialog] { dialog->free(); });
    try {
        dialog->loadFile(path);
    } catch (const EDatabaseError &e) {
        // Nothing is shown, so nothing can overwrite a file that may only look broken to us.
        messageBox(QStringLiteral("无法读取数据链接文件:\n") + e.message(), dialogCaption(), MB_OK | MB_ICONERROR);
        return false;
    }
    return dialog->showModal() == mrOk;
}

void DataLinkDialog::loadFile(const QString &path)
{
    const UdlFile::Contents contents = UdlFile::load(path);
    m_path = path;
    m_init = contents.initStart >= 0 ? InitString::parse(contents.text.mid(contents.initStart, contents.initLength))
                                     : InitString{};
    const QString provider = m_init.value(QStringLiteral("Provider"));
    const Choice choice = m_init.pairs().isEmpty() ? chSQLite : choiceOf(provider);
    // A provider the dialog does not offer stays the file's, as a choice of its own.
    while (cbxProvider->count() > chOther)
        cbxProvider->removeItem(chOther);
    if (choice == chOther)
        cbxProvider->addItem(provider.trimmed());
    edtDataSource->setText(valueOf(m_init, dataSourceField(choice)));
    edtCatalog->setText(valueOf(m_init, kCatalog));
    edtUserName->setText(valueOf(m_init, kUserName));
    edtPassword->setText(valueOf(m_init, kPassword));
    edtOdbc->setText(valueOf(m_init, kOdbc));
    cbxProvider->setCurrentIndex(choice);
    providerChanged();
}

void DataLinkDialog::providerChanged()
{
    const int choice = cbxProvider->currentIndex();
    // SQLite needs only its file; PostgreSQL a server, a database and a login; ODBC a data source
    // name or connection string and a login.
    const bool server = choice != chSQLite;
    edtCatalog->setEnabled(choice == chPostgreSQL || choice == chOther);
    lblCatalog->setEnabled(edtCatalog->isEnabled());
    for (QWidget *w : {static_cast<QWidget *>(edtUserName), static_cast<QWidget *>(lblUserName),
                       static_cast<QWidget *>(edtPassword), static_cast<QWidget *>(lblPassword)})
        w->setEnabled(server);
    edtOdbc->setEnabled(choice == chODBC);
    lblOdbc->setEnabled(choice == chODBC);
}

QString DataLinkDialog::initString() const
{
    InitString init = m_init;
    const int choice = cbxProvider->currentIndex();
    // The file's own spelling of its provider stays ("PostgreSQL.1", "SQLite3", and none at all
    // for ODBC, which is what a link without a provider is).
    if (choice < chOther && choiceOf(init.value(QStringLiteral("Provider"))) != choice) {
        static const char *const names[] = {"SQLite", "PostgreSQL", "MSDASQL.1"};
        init.set(QStringLiteral("Provider"), QLatin1String(names[choice]));
    }
    put(init, dataSourceField(choice), edtDataSource->text(), true);
    if (edtCatalog->isEnabled())
        put(init, kCatalog, edtCatalog->text(), true);
    if (edtUserName->isEnabled())
        put(init, kUserName, edtUserName->text(), false);
    if (edtPassword->isEnabled())
        put(init, kPassword, edtPassword->text(), false);
    if (edtOdbc->isEnabled())
        put(init, kOdbc, edtOdbc->text(), true);
    return init.toString();
}

void DataLinkDialog::btnTestClick()
{
    auto *connection = make<SqlConnection>(nullptr);
    const auto freeConnection = qScopeGuard([connection] { connection->free(); });
    try {
        connection->setConnectionString(initString());
        connection->open();
        connection->close();
    } catch (const EDatabaseError &e) {
        // The connection's texts never hold a password: it masks the driver's message itself.
        messageBox(QStringLiteral("测试连接失败:\n") + e.message(), dialogCaption(), MB_OK | MB_ICONERROR);
        return;
    }
    messageBox(QStringLiteral("测试连接成功."), dialogCaption(), MB_OK | MB_ICONINFORMATION);
}

void DataLinkDialog::btnOKClick()
{
    try {
        UdlFile::write(m_path, initString());
    } catch (const EDatabaseError &e) {
        // The dialog stays open with what the user typed, and the old file stays whole.
        messageBox(QStringLiteral("无法保存数据链接文件:\n") + e.message(), dialogCaption(), MB_OK | MB_ICONERROR);
        return;
    }
    setModalResult(mrOk);
}

} // namespace vcl::db
