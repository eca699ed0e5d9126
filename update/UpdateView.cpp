#include "UpdateView.h"
