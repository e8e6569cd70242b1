/*
 * Gives each new object a liveness token and the next id.
 */
#include "engine/core/object.h"

namespace sk {

namespace {
uint64_t nextInstanceId = 1;
}

Object::Object() : alive_(std::make_shared<char>(0)), instanceId_(nextInstanceId++) {}
Object::~Object() = default;

}  // namespace sk
