// Shared helpers of the controller kinds.
#include "Controller.h"

#include "EventTable.h"

bool Controller::Held(i32 left, i32 right) const
{
    return mEvents->Get(Select(left, right)) != 0;
}
