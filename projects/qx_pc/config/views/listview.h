// Shows a dialog's list state in a wxWidgets drop-down list.
#pragma once

#include "listcontrol.h"

class wxChoice;

void ShowList(wxChoice* choice, const ListControl& list);
