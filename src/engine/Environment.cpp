/*
 * Queries codeset, locale separators and regex library in the order Environment declares its
 * fields.
 */
#include "engine/Environment.h"

namespace velmor::engine {

Environment SystemEnvironment() {
    return {SchemeForCodeset(platform::SystemCodeset()), platform::LocaleDateSeparators(),
            RegexLibrary::Load(RegexLibrary::DefaultFolders())};
}

}  // namespace velmor::engine
