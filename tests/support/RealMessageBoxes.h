// tests/support/RealMessageBoxes.h
#pragma once
#include "platform/vcl/Dialogs.h"

#include <QStringList>
#include <QTimer>
#include <functional>

namespace testsupport {

/// The platform's real message boxes while it lives, each read and answered as a user does: every
/// box the program shows (a message, a question, an error its guard reports) comes up in its own
/// modal loop over the window that asked; a watcher finds it there, keeps its text, runs `onShown`
/// and answers it from inside that loop with a key or a mouse click. File, font and colour dialogs
/// still go to the modal runner that was in force before, which is put back at the end.
///
/// The presenters that script message boxes and errors are removed and not put back (they cannot
/// be read): a fixture that sets them resets them in its TearDown.
class RealMessageBoxes : private vcl::ModalRunner
{
public:
    /// How the user answers a box.
    enum class Answer {
        ClickFirstButton, ///< a mouse click on its first button
        PressReturn,      ///< the Return key, which takes its default button
    };
    explicit RealMessageBoxes(Answer aAnswer = Answer::ClickFirstButton);
    ~RealMessageBoxes() override;
    RealMessageBoxes(const RealMessageBoxes &) = delete;
    RealMessageBoxes &operator=(const RealMessageBoxes &) = delete;

    /// The texts of the boxes shown, in order.
    QStringList texts;
    /// Runs once a box is up (its text kept already), before it is answered.
    std::function<void()> onShown;

private:
    bool fileDialog(const vcl::FileDialogRequest &aRequest, vcl::FileDialogResult &aResult) override;
    bool fontDialog(const vcl::FontDialogRequest &aRequest, vcl::FontDialogResult &aResult) override;
    bool colorDialog(vcl::TColor aInitial, vcl::TColor &aChosen) override;

    vcl::ModalRunner *m_previous = nullptr;
    QTimer m_watch;
};

} // namespace testsupport
