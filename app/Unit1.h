// app/Unit1.h
#pragma once
#include "platform/vcl/Forms.h"

#include <memory>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class ReportHandOver;
namespace vcl::db {
class DBGrid;
class DataSource;
class SqlConnection;
class SqlQuery;
} // namespace vcl::db

/// The main window: connects through the data link file "sql.udl" beside the program, lists the
/// database's tables and views, opens the chosen one in a read-only grid and hands the selected
/// row's template to the report designer. Its controls and components keep the names, places and
/// captions the window always had; the buttons' clicks run their handlers inside the program's
/// error guard, which shows any error that escapes them.
class TForm1 : public vcl::Form
{
    Q_OBJECT
    VCL_CLASS(TForm1, vcl::Form)
public:
    TForm1();
    ~TForm1() override;
    void create(vcl::Component *owner) override;
    void destroy() override;

    /// Set up connection: edits "sql.udl" in the program's folder in the data link dialog.
    void Button1Click(vcl::Object *sender);
    /// Connect: opens the database the data link file names and lists its tables, then its views.
    void Button2Click(vcl::Object *sender);
    /// Open table: shows the selected table in the grid.
    void Button3Click(vcl::Object *sender);
    /// Design: hands the current row's template to the report designer.
    void Button4Click(vcl::Object *sender);
    /// Exit.
    void Button5Click(vcl::Object *sender);

    /// Replaces the hand-over to the report (tests put a recording one in).
    void setReportHandOver(std::unique_ptr<ReportHandOver> handOver);
    /// The folder "sql.udl" is looked for in (with its trailing separator): the program's folder,
    /// unless a test points the window elsewhere.
    QString programFolder() const;
    void setProgramFolder(const QString &folder) { m_programFolder = folder; }

    // Controls, in the order they are made.
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QListWidget *CheckListBox1 = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *Button2 = nullptr;
    vcl::db::DBGrid *DBGrid1 = nullptr;
    QPushButton *Button3 = nullptr;
    QLineEdit *Edit1 = nullptr;
    QLineEdit *Edit2 = nullptr;
    QPushButton *Button4 = nullptr;
    QPushButton *Button5 = nullptr;
    // Components, owned by the window, in the order they are made.
    vcl::db::SqlConnection *db_old = nullptr;
    vcl::db::SqlQuery *ADOQuery1 = nullptr;
    vcl::db::DataSource *DataSource1 = nullptr;

private:
    std::unique_ptr<ReportHandOver> m_handOver;
    QString m_programFolder;
};
