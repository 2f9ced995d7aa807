// Tallymere tests: the message of the exception a call throws.
#pragma once

#include <exception>
#include <string>

template <class F> std::string ThrownMessage(F&& Call) {
  try {
    Call();
  } catch (const std::exception& Error) {
    return Error.what();
  }
  return "(nothing thrown)";
}
