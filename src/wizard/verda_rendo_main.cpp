// verda-rendo: the wizard that writes the intermediate file for the income-tax
// return application. Started by hand without arguments, or by the tax
// application with one argument "window,message,function,path".

#include "wizard/rendo_program.h"

int main(int argc, char** argv) {
    return verda::RunRendoProgram(argc, argv);
}
