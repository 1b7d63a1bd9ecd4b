// Log records of the plates begin with the qualified name of the operation.
#pragma once

#include <boost/format.hpp>
#include <boost/log/trivial.hpp>

#define PLATE_LOG(severity, class_name) BOOST_LOG_TRIVIAL(severity) << "Zintra::GUI::" class_name "::" << __func__
