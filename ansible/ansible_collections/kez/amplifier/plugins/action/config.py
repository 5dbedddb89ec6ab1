# -*- coding: utf-8 -*-
# SPDX-License-Identifier: GPL-3.0-or-later
# GNU General Public License v3.0+ (see https://www.gnu.org/licenses/gpl-3.0.txt)
"""Runs kez.amplifier.config on the host that reaches the unit and saves the unit's
configuration from before the change on the controller, as backup and backup_options
say."""

from __future__ import absolute_import, division, print_function
__metaclass__ = type

import os
import tempfile
import time

from ansible.module_utils.common.text.converters import to_text
from ansible.module_utils.parsing.convert_bool import boolean
from ansible.plugins.action import ActionBase


class BackupFailed(Exception):
    pass


class BackupFile:
    """Where the backup goes. The folder must take a file before the module runs: a
    temporary file is made there at once, and is renamed to the backup once it holds the
    whole text, so that a file of that name is only ever replaced by a complete backup."""

    def __init__(self, folder, name, option):
        self.path = os.path.join(folder, name)
        self.temporary = None
        self.made = []  # the folders made for it, deepest first
        if os.path.exists(folder) and not os.path.isdir(folder):
            raise BackupFailed('%s %s: cannot save the backup there (not a folder); '
                               'nothing was sent' % (option, folder))
        try:
            missing = folder
            while not os.path.exists(missing):
                self.made.append(missing)
                missing = os.path.dirname(missing)
            if self.made:
                os.makedirs(folder)
            handle, self.temporary = tempfile.mkstemp(prefix='.%s.' % name, suffix='.tmp',
                                                      dir=folder)
            os.close(handle)
        except OSError as error:
            raise BackupFailed('%s %s: cannot save the backup there (%s); nothing was sent'
                               % (option, folder, error.strerror or error))

    def save(self, text):
        """Writes the unit's configuration `text` (Latin-1, a byte a character) and
        returns the backup's path."""
        if not text:
            raise BackupFailed('the unit sent an empty configuration')
        try:
            with open(self.temporary, 'wb') as out:
                out.write(text.encode('latin-1'))
                out.flush()
                os.fsync(out.fileno())
            # mkstemp leaves the file to its owner alone; a backup is an ordinary file.
            mask = os.umask(0)
            os.umask(mask)
            os.chmod(self.temporary, 0o666 & ~mask)
            os.replace(self.temporary, self.path)
        except (OSError, UnicodeError) as error:
            raise BackupFailed('%s: %s' % (self.path, getattr(error, 'strerror', None) or error))
        self.temporary = None
        self.made = []
        return self.path

    def discard(self):
        """Removes the temporary file, and the folders made for a backup not saved."""
        if self.temporary and os.path.exists(self.temporary):
            os.remove(self.temporary)
        self.temporary = None
        for folder in self.made:
            try:
                os.rmdir(folder)
            except OSError:  # something else went there meanwhile
                break
        self.made = []


class ActionModule(ActionBase):

    def base_folder(self):
        """Where relative backup folders start: the role's folder in a role, else the
        playbook's."""
        if self._task._role is not None:
            return self._task._role._role_path
        return self._loader.get_basedir()

    def backup_file(self, task_vars):
        """The backup to save on the controller, or None when the task asks for none or
        for one on the host (the deprecated backup_dir)."""
        args = self._task.args
        if not boolean(args.get('backup', False), strict=False) or args.get('backup_dir'):
            return None
        options = args.get('backup_options') or {}
        if not isinstance(options, dict):
            raise BackupFailed('backup_options: expected dir_path and filename, not %s'
                               % to_text(options))
        unknown = sorted(set(options) - set(['dir_path', 'filename']))
        if unknown:
            raise BackupFailed('backup_options: %s: not an option; dir_path and filename are'
                               % ', '.join(unknown))
        folder = options.get('dir_path')
        option = 'backup_options.dir_path'
        if not folder:
            folder = 'backup'
            option = 'the backup folder'
        folder = os.path.join(self.base_folder(), os.path.expanduser(to_text(folder)))
        name = options.get('filename')
        if name:
            name = to_text(name)
            if os.path.basename(name) != name or name in ('.', '..'):
                raise BackupFailed('backup_options.filename %s: a file name, not a path '
                                   '(dir_path gives the folder); nothing was sent' % name)
        else:
            name = '%s_config.%s.kez' % (task_vars['inventory_hostname'],
                                         time.strftime('%Y-%m-%d@%H:%M:%S'))
        return BackupFile(os.path.normpath(folder), name, option)

    def run(self, tmp=None, task_vars=None):
        self._supports_check_mode = True
        result = super(ActionModule, self).run(tmp, task_vars)
        del tmp  # no longer has any effect
        task_vars = task_vars or {}
        try:
            backup = self.backup_file(task_vars)
        except BackupFailed as error:
            result.update(failed=True, changed=False, msg=str(error))
            return result
        try:
            result.update(self._execute_module(module_name='kez.amplifier.config',
                                               module_args=self._task.args,
                                               task_vars=task_vars))
            # The unit's text as it was read, when the unit changes (or would).
            text = result.pop('__backup__', None)
            if backup is not None and text is not None:
                try:
                    result['backup_path'] = backup.save(text)
                except BackupFailed as error:
                    if result.get('failed'):  # sending failed too: both are told
                        result['msg'] = '%s; the backup could not be saved either: %s' % (
                            result.get('msg'), error)
                    elif self._play_context.check_mode:
                        result['msg'] = ('nothing was sent, but the backup could not be '
                                         'saved: %s' % error)
                    else:
                        result['msg'] = ('the unit was changed, but its backup could not be '
                                         'saved: %s' % error)
                    result['failed'] = True
        finally:
            if backup is not None:
                backup.discard()
            self._remove_tmp_path(self._connection._shell.tmpdir)
        return result
