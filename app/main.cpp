/*
 * Hands the command line to startUp, so main itself never returns.
 */
#include "app/startup.h"

int main(int argc, char** argv) { startUp(argc, argv); }
