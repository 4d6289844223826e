// tests/designer/FileDialogScript.h
// The file dialogs as a user answers them, for the designer's open and save flows.
#pragma once

#include "platform/vcl/Dialogs.h"

#include <QList>

/// Each request is kept; `fileName` is chosen, or the dialog is cancelled when it is empty.
class FileDialogScript : public vcl::ModalRunner
{
public:
    bool fileDialog(const vcl::FileDialogRequest &aRequest, vcl::FileDialogResult &aResult) override
    {
        requests.append(aRequest);
        if (fileName.isEmpty())
            return false;
        aResult.fileName = fileName;
        return true;
    }
    QList<vcl::FileDialogRequest> requests;
    QString fileName;
};
