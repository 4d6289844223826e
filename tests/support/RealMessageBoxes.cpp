// tests/support/RealMessageBoxes.cpp
#include "tests/support/RealMessageBoxes.h"

#include "platform/vcl/Application.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>

namespace testsupport {

// Answers message boxes from inside their own modal loops. The constructor clears both presenters,
// makes this object the current modal runner and starts a 20 ms timer, whose ticks the box's
// nested event loop delivers while the caller is blocked. A tick that finds a visible box stores
// its text, calls onShown, then clicks or presses Return. The other dialogs are forwarded to the
// runner saved at construction, which must therefore outlive this object.
RealMessageBoxes::RealMessageBoxes(Answer aAnswer) : m_previous(&vcl::ModalRunner::current())
{
    // The boxes go through this runner's own message box, which is the platform's once nothing
    // scripts it.
    vcl::setMessagePresenter(nullptr);
    vcl::Application::setExceptionPresenter(nullptr);
    vcl::ModalRunner::setCurrent(this);
    QObject::connect(&m_watch, &QTimer::timeout, [this, aAnswer] {
        // The cast gives null when no modal widget is active or it is not a message box; the next
        // tick looks again.
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        texts << box->text();
        if (onShown)
            onShown();
        switch (aAnswer) {
        case Answer::ClickFirstButton: QTest::mouseClick(box->buttons().value(0), Qt::LeftButton); break;
        case Answer::PressReturn: QTest::keyClick(box, Qt::Key_Return); break;
        }
    });
    m_watch.start(20);
}

RealMessageBoxes::~RealMessageBoxes() { vcl::ModalRunner::setCurrent(m_previous); }

bool RealMessageBoxes::fileDialog(const vcl::FileDialogRequest &aRequest, vcl::FileDialogResult &aResult)
{
    return m_previous->fileDialog(aRequest, aResult);
}

bool RealMessageBoxes::fontDialog(const vcl::FontDialogRequest &aRequest, vcl::FontDialogResult &aResult)
{
    return m_previous->fontDialog(aRequest, aResult);
}

bool RealMessageBoxes::colorDialog(vcl::TColor aInitial, vcl::TColor &aChosen)
{
    return m_previous->colorDialog(aInitial, aChosen);
}

} // namespace testsupport
