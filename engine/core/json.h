#pragma once
#include <nlohmann/json.hpp>

#include "engine/core/json_fwd.h"
