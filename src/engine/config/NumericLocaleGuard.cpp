#include "config/NumericLocaleGuard.hpp"

namespace Zintra {

NumericLocaleGuard::NumericLocaleGuard()
{
    // A per-thread copy of the current locale with only its numeric part set to "C".
    locale_t current = uselocale((locale_t)0);
    locale_t copy    = duplocale(current);
    if (copy == (locale_t)0)
        return;
    m_numeric_c = newlocale(LC_NUMERIC_MASK, "C", copy);
    if (m_numeric_c == (locale_t)0) {
        freelocale(copy);
        return;
    }
    m_previous = uselocale(m_numeric_c);
}

NumericLocaleGuard::~NumericLocaleGuard()
{
    if (m_numeric_c == (locale_t)0)
        return;
    uselocale(m_previous);
    freelocale(m_numeric_c);
}

} // namespace Zintra
