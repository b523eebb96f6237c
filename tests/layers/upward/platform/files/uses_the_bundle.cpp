// A file helper that reaches up to the platform bundle: the layer check must refuse it.
#include "platform/platform.h"
