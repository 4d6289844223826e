// core/ppComm_Events.h
#pragma once
#include "core/ppComm.h"

class TraParamList;

/// Fires an event of aSender as every report event goes out: aHandler (which calls the event
/// property's handler), then notification aEventID to aSender's subscribers. A handler may free
/// aSender (a band freeing itself in its BeforeGenerate, a pipeline in its OnNext): nobody is told
/// then. Answers whether aSender is still alive afterwards; a caller reads nothing of it otherwise.
template <class Handler>
bool ppFireEvent(TppCommunicator &aSender, Handler &&aHandler, int aEventID, TraParamList *aParams = nullptr)
{
    const uint64_t serial = aSender.serial();
    aHandler();
    if (!vcl::Component::isAlive(&aSender, serial))
        return false;
    aSender.SendEventNotify(&aSender, aEventID, aParams);
    return vcl::Component::isAlive(&aSender, serial);
}
