// platform/vcl/DataLinkDialog.h
#pragma once
#include "platform/vcl/Forms.h"
#include "platform/vcl/UdlFile.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vcl::db {

/// The data link dialog: what the desktop offers for a data link file where the program came
/// from, made here because no Linux desktop has one. It shows the connection that the file names
/// (provider SQLite, PostgreSQL or ODBC; data source, initial catalogue, user name, password, the
/// further ODBC connection string), tests it, and on OK writes it back into the file in the
/// file's own encoding and layout. Settings the dialog does not show (Lock Timeout, Mode ...) stay
/// as the file had them, and so does a field that the chosen provider does not use. OK changes
/// only the values edited, each where it stands, so OK without an edit leaves the file as it is;
/// the fields hold a value of any length whole. A file marked read-only is not written: OK says
/// so, naming the file, and the dialog stays open.
///
/// The password is shown masked; a failed test reports the driver's message with every password
/// taken out. The file keeps the password as the data link format does, in its clear text.
class DataLinkDialog : public Form
{
    Q_OBJECT
    VCL_CLASS(DataLinkDialog, Form)
public:
    void create(Component *owner) override;

    /// Opens the dialog on the data link file at `path` (missing: a new file) and runs it modally;
    /// true when OK wrote the file. A file that cannot be read or decoded is reported in a message
    /// and left alone, and the dialog does not open.
    static bool execute(const QString &path);

    /// Reads the file at `path` into the fields. Raises EDatabaseError when it cannot be read.
    void loadFile(const QString &path);
    /// The file's connection string with the fields put in.
    QString initString() const;

    QLabel *lblProvider = nullptr;
    QComboBox *cbxProvider = nullptr;
    QLabel *lblDataSource = nullptr;
    QLineEdit *edtDataSource = nullptr;
    QLabel *lblCatalog = nullptr;
    QLineEdit *edtCatalog = nullptr;
    QLabel *lblUserName = nullptr;
    QLineEdit *edtUserName = nullptr;
    QLabel *lblPassword = nullptr;
    QLineEdit *edtPassword = nullptr;
    QLabel *lblOdbc = nullptr;
    QLineEdit *edtOdbc = nullptr;
    QPushButton *btnTest = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;

private:
    void providerChanged();
    void btnTestClick();
    void btnOKClick();

    QString m_path;
    InitString m_init;
};

} // namespace vcl::db
