/* The yardstick of Kovo's cost per request: the same page written by a
 * plain C program with no library and no module, in one write.  It reads the
 * request as Kovo does (cookie text, then a POST body of CONTENT_LENGTH
 * bytes, then the query string), takes the first field LNAME, compares it
 * with "Groucho" and writes one of the two pages kept as constants.
 *
 * Built a second time as load_kovo, with ZEFA_MODULE_PATH defined: the same
 * program that first loads the control module as the forms run time does
 * (and calls nothing in it), so that the cost of loading alone shows.
 * Built as static_kovo with -static (no loader, no shared libc: the
 * cheapest a process can be), and as dlopen_kovo, which loads a trivial
 * module needing only libc: the floor of any host that loads its control
 * at run time. */
#ifdef ZEFA_MODULE_PATH
#include <dlfcn.h>
#endif
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "kovo_pages.h"

static int hex(int c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

/* Finds the first field LNAME in s (fields split at '&'); decodes its value
 * into out.  1 when found. */
static int find_lname(const char* s, char* out, size_t room) {
    while (s && *s) {
        const char* end = strchr(s, '&');
        size_t len = end ? (size_t)(end - s) : strlen(s);
        if (len > 6 && memcmp(s, "LNAME=", 6) == 0) {
            size_t o = 0;
            for (size_t i = 6; i < len && o + 1 < room; ++i) {
                if (s[i] == '+') {
                    out[o++] = ' ';
                } else if (s[i] == '%' && i + 2 < len && hex(s[i + 1]) >= 0 && hex(s[i + 2]) >= 0) {
                    out[o++] = (char)(hex(s[i + 1]) * 16 + hex(s[i + 2]));
                    i += 2;
                } else {
                    out[o++] = s[i];
                }
            }
            out[o] = 0;
            return 1;
        }
        s = end ? end + 1 : NULL;
    }
    return 0;
}

int main(void) {
#ifdef ZEFA_MODULE_PATH
    if (!dlopen(ZEFA_MODULE_PATH, RTLD_LAZY | RTLD_LOCAL)) return 1;
#endif
    char name[256] = "";
    char body[16385];
    const char* method = getenv("REQUEST_METHOD");
    int found = find_lname(getenv("HTTP_COOKIE"), name, sizeof name);
    if (!found && method && strstr(method, "POST")) {
        const char* cl = getenv("CONTENT_LENGTH");
        long length = cl ? atol(cl) : 0;
        if (length > 16384) length = 16384;
        ssize_t got = length > 0 ? read(0, body, (size_t)length) : 0;
        body[got > 0 ? got : 0] = 0;
        body[strcspn(body, "\n")] = 0;
        found = find_lname(body, name, sizeof name);
    }
    if (!found) find_lname(getenv("QUERY_STRING"), name, sizeof name);
    const int ok = strcmp(name, "Groucho") == 0;
    const char* page = ok ? kovo_page_validated : kovo_page_not_validated;
    size_t size = ok ? sizeof kovo_page_validated - 1 : sizeof kovo_page_not_validated - 1;
    return write(1, page, size) == (ssize_t)size ? 0 : 1;
}
