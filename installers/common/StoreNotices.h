// What the installers say about the class store file when a registration helper or a lookup
// found it unusable or moved it aside: one line on standard error, and a sentence for their
// boxes.
#pragma once

#include <string>
#include <vector>

#include "platform/registration/ClassStore.h"
#include "platform/registration/Registration.h"

namespace StoreNotices {

// The sentence a box adds for a notice (Windows-1252).
std::string Text(const reg::StoreNotice& notice);

// The notices about the class store among the helper's standard error; each notice line is
// written to this process's standard error as "<program>: <line>", once per process.
std::vector<reg::StoreNotice> Relay(const char* program, const reg::HelperRun& run);

// When the class store cannot serve lookups, its notice line on standard error as above.
void ReportProblem(const char* program);

}  // namespace StoreNotices
