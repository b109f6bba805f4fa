/*
 * Sees to the standard descriptors before the run opens any file.
 */
#include "app/run.h"
#include "platform/console.h"

int main(int argc, char** argv) {
  garnovik::ensureStandardDescriptors();
  return garnovik::runProgram(argc, argv);
}
