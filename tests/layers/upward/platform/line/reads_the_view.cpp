// A line that reaches up into the sysop's view: the layer check must refuse it.
#include "platform/view/view_pty.h"
