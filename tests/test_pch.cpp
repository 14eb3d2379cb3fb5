// SPDX-License-Identifier: MIT
// The tests' precompiled header is built for this source; the program
// itself does nothing.
int main()
{
    return 0;
}
