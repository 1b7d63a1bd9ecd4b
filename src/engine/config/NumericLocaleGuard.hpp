// Holds the calling thread's numeric locale at "C" for its lifetime, so that
// numbers in configuration texts read and write with a decimal point whatever
// the user's locale. Other threads are not affected.
#pragma once

#include <locale.h>

namespace Zintra {

class NumericLocaleGuard
{
public:
    NumericLocaleGuard();
    ~NumericLocaleGuard();
    NumericLocaleGuard(const NumericLocaleGuard &)            = delete;
    NumericLocaleGuard &operator=(const NumericLocaleGuard &) = delete;

private:
    locale_t m_previous = (locale_t)0;
    locale_t m_numeric_c = (locale_t)0;
};

} // namespace Zintra
