#pragma once

#include <QLibrary>

// Libraries loaded at run time rather than linked (CUPS, espeak-ng and its audio libraries, libqrencode), so
// that nothing of them is mapped until first needed.
namespace loaded_library {

// Points `function` at the library's symbol `name`, typed as the caller declared it; false when
// the library has no such symbol.
template <typename Function>
bool resolve(QLibrary &library, Function &function, const char *name)
{
    function = reinterpret_cast<Function>(library.resolve(name));
    return function != nullptr;
}

} // namespace loaded_library
