// The kamikaze dive paths: their store and its loading (the path class lives with the curve maths).
#pragma once

#include "aliens/Spline.h"
