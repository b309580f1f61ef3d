#include "RunningMark.h"

RunningMark::RunningMark() = default;

RunningMark::~RunningMark() = default;
