/* not_a_control: a shared library that a forms test offers as a control
 * module: it loads, but has none of a control module's entry points. */
int zefa_not_a_control(void);
int zefa_not_a_control(void) { return 0; }
