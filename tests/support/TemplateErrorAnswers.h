// tests/support/TemplateErrorAnswers.h
#pragma once
#include <QObject>
#include <QStringList>
#include <functional>

/// Answers the template read-error form as its user would, for as long as it lives: whenever a
/// template read shows the form registered for TppCustomTemplateErrorDialog, its message is kept
/// in `asked` and the form is closed with what `answer` gives for it (mrIgnore, mrCancel or mrAll).
class TemplateErrorAnswers : public QObject
{
public:
    explicit TemplateErrorAnswers(std::function<int(const QString &aMessage)> aAnswer);
    /// The same answer to every error.
    explicit TemplateErrorAnswers(int aAnswer);
    ~TemplateErrorAnswers() override;

    QStringList asked;

protected:
    bool eventFilter(QObject *aWatched, QEvent *aEvent) override;

private:
    std::function<int(const QString &)> m_answer;
};
