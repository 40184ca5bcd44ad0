#include "gfx/headless.h"
#include "html/parser.h"
#include <gtest/gtest.h>
