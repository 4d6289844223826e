// tests/support/TemplateErrorAnswers.cpp
#include "tests/support/TemplateErrorAnswers.h"

#include "core/ppForms.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>

// Answers template error dialogs through an event filter on the application object, which must
// exist before construction. When such a dialog is shown, its message is recorded and passed to
// the callback, and the result is set once the dialog's loop runs.
TemplateErrorAnswers::TemplateErrorAnswers(std::function<int(const QString &)> aAnswer)
    : m_answer(std::move(aAnswer))
{
    QCoreApplication::instance()->installEventFilter(this);
}

TemplateErrorAnswers::TemplateErrorAnswers(int aAnswer)
    : TemplateErrorAnswers([aAnswer](const QString &) { return aAnswer; })
{
}

TemplateErrorAnswers::~TemplateErrorAnswers() { QCoreApplication::instance()->removeEventFilter(this); }

bool TemplateErrorAnswers::eventFilter(QObject *aWatched, QEvent *aEvent)
{
    if (aEvent->type() == QEvent::Show) {
        // An application-wide filter sees the show events of other objects too; the cast lets only
        // these dialogs through.
        if (auto *dialog = dynamic_cast<TppCustomTemplateErrorDialog *>(aWatched)) {
            const QString message = dialog->GetMessageText();
            asked << message;
            const int result = m_answer(message);
            // The answer is given from inside the form's modal loop, which starts after the show.
            QTimer::singleShot(0, dialog, [form = QPointer<TppCustomTemplateErrorDialog>(dialog), result] {
                // The form may be gone by the time the queued call runs.
                if (form)
                    form->setModalResult(result);
            });
        }
    }
    return QObject::eventFilter(aWatched, aEvent);
}
