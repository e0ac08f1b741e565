/*
 * Looks up in a fixed table what becomes of an unchanged new row for the way it is left.
 */
#include "app/capture/newrowrule.h"

namespace NewRowRule {

namespace {

// One entry for each TWay; a new way needs its own entry here, or Untouched answers Drop for it.
const struct
{
    TWay Way;
    TUntouched Untouched;
} Rules[] = {
    {TWay::Save, TUntouched::Store},
    {TWay::LastFieldConfirmed, TUntouched::Store},
    {TWay::LastFieldPassed, TUntouched::Keep},
    {TWay::Append, TUntouched::Drop},
    {TWay::GridMove, TUntouched::Drop},
    {TWay::PersonSwitch, TUntouched::Drop},
    {TWay::Reload, TUntouched::Drop},
    {TWay::Close, TUntouched::Drop},
};

} // namespace

TUntouched Untouched(TWay way)
{
    for (const auto &rule : Rules) {
        if (rule.Way == way)
            return rule.Untouched;
    }
    // A way without a rule stores nothing nobody typed.
    return TUntouched::Drop;
}

} // namespace NewRowRule
