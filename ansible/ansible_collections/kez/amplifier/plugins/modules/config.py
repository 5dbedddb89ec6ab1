#!/usr/bin/python
# -*- coding: utf-8 -*-
# SPDX-License-Identifier: GPL-3.0-or-later
# GNU General Public License v3.0+ (see https://www.gnu.org/licenses/gpl-3.0.txt)

from __future__ import absolute_import, division, print_function
__metaclass__ = type

DOCUMENTATION = r'''
---
module: config
short_description: Make a KEZ amplifier hold a configuration, or read it
description:
  - Runs C(kezctl) on the host that reaches the unit, over telnet or its serial port.
  - With I(state=replaced) the unit is made to hold exactly the configuration in I(src);
    with I(state=merged) it gets the command I(lines); only what differs is sent, so a
    second run changes nothing.
  - A volume, bass, treble or EQ band that rises by more than 6 dB goes up in steps of
    3 dB, as C(kezctl apply) sends it.
  - In check mode nothing is sent; the task reports what would change.
  - The unit is read once a task; that one reading gives the differences, the diff, the
    backup and the lines sent.
version_added: 0.1.0
author:
  - The kez-config developers (@kezconfig)
options:
  unit:
    description:
      - The unit, C(telnet:HOST[:PORT]) or C(serial:DEVICE).
    type: str
    required: true
  src:
    description:
      - A C(.kez) configuration file on the host, for I(state=replaced).
    type: path
  lines:
    description:
      - Command lines, such as C([VO3R-20]), for I(state=merged); each must be exactly one
        command a unit takes.
    type: list
    elements: str
  state:
    description:
      - C(replaced) makes the unit hold exactly I(src); C(merged) sends I(lines) where the
        unit does not hold them yet; C(gathered) only reads the unit.
    type: str
    choices: [replaced, merged, gathered]
    default: replaced
  backup:
    description:
      - Save the unit's configuration as it was before the change on the controller, when
        the task changes the unit or, in check mode, would. A check run before a change
        window thus keeps what each unit held; it only reads the unit.
      - Without I(backup_options) the file goes in a C(backup) folder beside the playbook
        (beside the role, in a role), named
        C(<inventory_hostname>_config.<YYYY-MM-DD>@<HH:MM:SS>.kez) in the controller's
        local time.
      - The file is written whole under a temporary name in its folder, then renamed, so
        an existing file of that name is replaced only by a complete backup. A folder that
        cannot take it fails the task before anything is sent. When sending fails half way
        the backup is still saved.
    type: bool
    default: false
  backup_options:
    description:
      - Where the backup goes on the controller, with I(backup=true).
    type: dict
    suboptions:
      dir_path:
        description:
          - The folder, made when missing; a relative one is taken from the playbook's
            folder (the role's, in a role). The C(backup) folder there when not given.
        type: path
      filename:
        description:
          - The file's name in I(dir_path), a name and not a path;
            C(<inventory_hostname>_config.<YYYY-MM-DD>@<HH:MM:SS>.kez) when not given.
        type: str
  backup_dir:
    description:
      - Deprecated, use I(backup_options) instead, which saves on the controller.
      - With I(backup=true), saves the backup on the host that reaches the unit, in this
        folder, as C(<unit>-<YYYY-MM-DDTHHMMSS>.kez), before a change; not in check mode.
    type: path
  timeout:
    description:
      - Seconds of silence from the unit after which a transfer fails.
    type: int
  deadline:
    description:
      - Seconds after which a unit that has not sent its whole configuration fails.
    type: int
  kezctl:
    description:
      - The path of the C(kezctl) program; found on the host's C(PATH) when not given.
    type: path
notes:
  - Supports check mode and diff mode.
  - The module has an action plugin of the same name, which saves the backup on the
    controller.
requirements:
  - kezctl (the kez-config package) on the host that reaches the unit
'''

EXAMPLES = r'''
- name: The unit holds the site's configuration; what it held is kept in ./backup
  kez.amplifier.config:
    unit: telnet:10.0.0.20
    src: /srv/kez/harbour-hotel.kez
    backup: true

- name: The same, the backup where the site's files are, one file a host
  kez.amplifier.config:
    unit: telnet:10.0.0.20
    src: /srv/kez/harbour-hotel.kez
    backup: true
    backup_options:
      dir_path: /srv/kez/backups
      filename: "{{ inventory_hostname }}.kez"

- name: Zone 3 plays at -20 dB
  kez.amplifier.config:
    unit: serial:/dev/ttyUSB0
    state: merged
    lines:
      - "[VO3R-20]"

- name: Read the unit
  kez.amplifier.config:
    unit: telnet:10.0.0.20
    state: gathered
  register: amplifier
'''

RETURN = r'''
changed:
  description: Whether lines were sent to the unit (or would be, in check mode).
  returned: always
  type: bool
commands:
  description: The command lines sent, or that would be sent in check mode, in order.
  returned: always
  type: list
  elements: str
  sample: ["[VO3R-20]"]
differences:
  description:
    - The settings that change (or would, in check mode), from the unit's values to the
      wanted ones, in the words of C(kezctl show --json), as C(kezctl diff --json) gives
      them; empty when nothing changes.
  returned: when I(state) is C(replaced) or C(merged)
  type: list
  elements: dict
  sample: [{"section": "zones", "number": 3, "field": "volume", "before": -12, "after": -20}]
gathered:
  description: The unit's configuration as C(kezctl show --json) gives it.
  returned: when I(state=gathered)
  type: dict
backup_path:
  description:
    - The file the unit's configuration was saved to before the change, on the controller
      (on the host, with the deprecated I(backup_dir)).
  returned: when I(backup=true) and the unit changed, or in check mode would
  type: str
  sample: /srv/ansible/backup/harbour-hotel_config.2024-05-02@14:03:59.kez
diff:
  description: The unit's configuration before and after, as the writer writes it.
  returned: in diff mode, when I(state) is C(replaced) or C(merged)
  type: dict
'''

import json
import os
import re
import tempfile
import time

from ansible.module_utils.basic import AnsibleModule


# What a failure after the reading carries back: the action plugin saves the backup of a
# unit that sending may have changed half way.
CARRIED = ('__backup__', 'backup_path')


def kezctl(module, arguments, result, link=True):
    """Runs kezctl; a failure fails the task with its message and exit status. `link`:
    the command reads or writes the unit, and takes the timeouts."""
    command = [module.params['kezctl'] or module.get_bin_path('kezctl', required=True)]
    command += arguments
    for option in ('timeout', 'deadline'):
        if link and module.params[option] is not None:
            command += ['--' + option, str(module.params[option])]
    rc, out, err = module.run_command(command)
    if rc != 0:
        message = err.strip() or out.strip() or 'kezctl failed'
        carried = dict((key, result[key]) for key in CARRIED if key in result)
        module.fail_json(msg=message, rc=rc, stdout=out, stderr=err, **carried)
    return out


def check_latin_1(module):
    """Fails the task on a line with a character a unit cannot take: a unit's text is
    Latin-1, one byte for each character."""
    for line in module.params['lines']:
        for character in line:
            if ord(character) > 0xFF:
                module.fail_json(msg='%s: holds "%s" (U+%04X), a character outside Latin-1, '
                                 'which no unit takes; nothing was sent'
                                 % (line, character, ord(character)))


def check_lines(module, path):
    """Fails the task unless every line is exactly one command a unit takes, in range."""
    for line in module.params['lines']:
        if not re.match(r'^\[[^\[\]]*\]$', line):
            module.fail_json(msg='%s: not exactly one command a unit takes' % line)
    command = [module.params['kezctl'] or module.get_bin_path('kezctl', required=True),
               'check', path, '--json', '--strict']
    rc, out, err = module.run_command(command)
    if rc == 0:
        return
    try:
        log = json.loads(out)
        wrong = [entry['text'] for key in ('failed', 'not_handled', 'out_of_range')
                 for entry in log.get(key, [])]
    except ValueError:
        wrong = []
    module.fail_json(msg='%s: not a command a unit takes, or out of range; nothing was sent'
                     % ', '.join(wrong or [err.strip()]), rc=rc)


def backup_name(unit):
    """The unit's name as a file name: every character but letters, digits, '.' and '-'
    becomes '_'."""
    return re.sub(r'[^A-Za-z0-9.-]', '_', unit)


def save_backup(module, unit, configuration):
    """Saves the unit's `configuration` in backup_dir, on this host, and returns the file's
    path; a folder that cannot take it fails the task before anything is sent."""
    folder = module.params['backup_dir'] or os.getcwd()
    stamp = time.strftime('%Y-%m-%dT%H%M%S')
    backup = os.path.join(folder, '%s-%s.kez' % (backup_name(unit), stamp))
    try:
        if os.path.exists(folder) and not os.path.isdir(folder):
            reason = 'not a folder'
        else:
            if not os.path.isdir(folder):
                os.makedirs(folder)
            with open(backup, 'wb') as saved:
                saved.write(configuration.encode('latin-1'))
            return backup
    except (OSError, UnicodeError) as error:
        reason = getattr(error, 'strerror', None) or str(error)
        if os.path.isfile(backup):  # no half-written backup stays behind
            try:
                os.remove(backup)
            except OSError:
                pass
    module.fail_json(msg='backup_dir %s: cannot save the backup there (%s); nothing was sent'
                     % (folder, reason))


def read_unit(module, folder, result):
    """Reads the unit, the one time a task does, into a file in `folder`; returns its
    path."""
    held = os.path.join(folder, 'held.kez')
    kezctl(module, ['download', module.params['unit'], '-o', held], result)
    return held


def apply_file(module, path, held, result):
    """Makes the unit hold the configuration in `path`, or says what would change, from
    the unit's configuration as read into `held`."""
    unit = module.params['unit']
    check = module.check_mode
    # From the reading, so neither the plan nor the change reads the unit again.
    from_reading = ['apply', path, unit, '--json', '--held', held]
    planned = json.loads(kezctl(module, from_reading + ['--dry-run'], result))
    result['commands'] = planned['commands']
    result['changed'] = planned['changed']
    result['differences'] = planned['differences']
    if module._diff:
        result['diff'] = {'before': planned['before'], 'after': planned['after']}
    if not planned['changed']:
        return
    if module.params['backup'] and module.params['backup_dir']:
        if check:
            return
        result['backup_path'] = save_backup(module, unit, planned['before'])
    elif module.params['backup']:
        with open(held, 'rb') as reading:
            result['__backup__'] = reading.read().decode('latin-1')
    if check:
        return
    applied = json.loads(kezctl(module, from_reading, result))
    result['commands'] = applied['commands']
    result['changed'] = applied['changed']
    result['differences'] = applied['differences']
    if module._diff:
        result['diff'] = {'before': applied['before'], 'after': applied['after']}


def lines_file(module, folder):
    """The lines in a file, once each is known to be a command a unit takes."""
    check_latin_1(module)
    path = os.path.join(folder, 'lines.kez')
    with open(path, 'wb') as out:
        out.write(('\r\n'.join(module.params['lines']) + '\r\n').encode('latin-1'))
    check_lines(module, path)
    return path


def merged_file(folder, held, lines):
    """The unit's configuration as read into `held` with the `lines` file after it, in a
    file: applied, it sends the lines the unit does not hold yet."""
    merged = os.path.join(folder, 'merged.kez')
    with open(merged, 'wb') as out, open(held, 'rb') as reading, open(lines, 'rb') as added:
        out.write(reading.read())
        out.write(added.read())
    return merged


def main():
    module = AnsibleModule(
        argument_spec=dict(
            unit=dict(type='str', required=True),
            src=dict(type='path'),
            lines=dict(type='list', elements='str'),
            state=dict(type='str', default='replaced',
                       choices=['replaced', 'merged', 'gathered']),
            backup=dict(type='bool', default=False),
            # Read by the action plugin, on the controller.
            backup_options=dict(type='dict', options=dict(dir_path=dict(type='path'),
                                                          filename=dict(type='str'))),
            backup_dir=dict(type='path', removed_in_version='1.0.0',
                            removed_from_collection='kez.amplifier'),
            timeout=dict(type='int'),
            deadline=dict(type='int'),
            kezctl=dict(type='path'),
        ),
        required_if=[('state', 'replaced', ['src']), ('state', 'merged', ['lines'])],
        mutually_exclusive=[('backup_dir', 'backup_options')],
        supports_check_mode=True,
    )
    result = dict(changed=False, commands=[])
    # kezctl takes them as words of its own: a unit or file that looked like an option
    # would be read as one.
    if not re.match(r'^(telnet|serial):[^\s]', module.params['unit']):
        module.fail_json(msg='unit: expected telnet:HOST[:PORT] or serial:DEVICE, not %s'
                         % module.params['unit'])
    if module.params['src']:
        module.params['src'] = os.path.abspath(module.params['src'])
    state = module.params['state']
    if state == 'gathered':
        result['gathered'] = json.loads(kezctl(module, ['show', module.params['unit'], '--json'],
                                               result))
        module.exit_json(**result)
    folder = tempfile.mkdtemp()
    try:
        if state == 'replaced':
            apply_file(module, module.params['src'], read_unit(module, folder, result), result)
        else:
            lines = lines_file(module, folder)
            held = read_unit(module, folder, result)
            apply_file(module, merged_file(folder, held, lines), held, result)
    finally:
        for name in os.listdir(folder):
            os.remove(os.path.join(folder, name))
        os.rmdir(folder)
    module.exit_json(**result)


if __name__ == '__main__':
    main()
