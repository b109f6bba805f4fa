#include "app/run.h"

int main(int argc, char** argv) { return garnovik::runProgram(argc, argv); }
