// Tallymere tests: one QCoreApplication for a whole test program, for tests that need Qt's event loop.
#pragma once

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <memory>

class TQtEnvironment : public testing::Environment {
public:
  void SetUp() override {
    static int Argc = 1;
    static char Name[] = "tallymere-test";
    static char* Argv[] = {Name, nullptr};
    FApp = std::make_unique<QCoreApplication>(Argc, Argv);
  }
  void TearDown() override { FApp.reset(); }

private:
  std::unique_ptr<QCoreApplication> FApp;
};
