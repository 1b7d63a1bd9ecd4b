// The message of the exception a call throws, for checking exact texts.
#pragma once

#include <exception>
#include <string>

template<class F> std::string message_of(F &&f)
{
    try {
        f();
    } catch (const std::exception &e) {
        return e.what();
    }
    return "<no exception>";
}
